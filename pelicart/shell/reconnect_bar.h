// The bar under the workspace while the frame reconnects: what it is doing, the attempts so far,
// and a Cancel that abandons reconnection (the menu offers to reconnect again later).
#pragma once
#include <QWidget>

class QLabel;
class QPushButton;

namespace pelicart {

class ReconnectBar : public QWidget {
  Q_OBJECT
 public:
  explicit ReconnectBar(QWidget* parent = nullptr);
  void Start(const QString& what);
  void Attempt(int attempt, const QString& error);
  QString text() const;
  QPushButton* cancelButton() const { return cancel_; }

 signals:
  void cancelled();

 private:
  QLabel* label_;
  QPushButton* cancel_;
  QString what_;
};

}  // namespace pelicart
