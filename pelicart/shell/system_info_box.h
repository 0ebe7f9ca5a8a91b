// The system information box (IDD_SYSTEM_INFORMATION): account and name, grade, end date, login
// site, quote server, real-time host and gateway site, one item per paragraph, read from
// System.ini (the real-time host from the store, also written to System.ini).
#pragma once
#include <QDialog>

class QLabel;

class SystemInfoBox : public QDialog {
  Q_OBJECT
 public:
  explicit SystemInfoBox(QWidget* parent = nullptr);
  QString Text() const;

 private:
  QLabel* text_;
};

// The paragraph text of the box (also used by tests).
QString SystemInformationText();
