// One running program per application home. The first instance listens on a local socket whose
// name is derived from the home path; a later one connects, asks the first to come forward and
// ends. A socket left behind by a crashed instance (nobody answers) is removed and taken over.
#pragma once
#include <QObject>
#include <QString>

class QLocalServer;

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(const QString& home, QObject* parent = nullptr);
  // True when this is the only instance (it now listens); false when another one runs and was
  // asked to come forward.
  bool Claim();
  static QString KeyFor(const QString& home);

 signals:
  void raiseRequested();

 private:
  QString key_;
  QLocalServer* server_ = nullptr;
};
