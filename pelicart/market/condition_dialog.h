// The condition dialog: pick a screening condition from the catalogue, fill its fields, and ask
// the server (group query kind 5, on a worker) for the stocks that meet it. The range check runs
// before any request; a result becomes the user record's intelligent list, its first code the
// current stock, and the main window (when the dialog belongs to one) has a quote list show it.
#pragma once
#include <QDialog>
#include <string>
#include <vector>

#include "market/core/condition_catalogue.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class CWendSock;
namespace pelicart::market {
class CConditionDialog : public QDialog {
  Q_OBJECT
 public:
  // `session` may be null: the query then fails with the session error.
  CConditionDialog(CWendSock* session, QWidget* parent = nullptr);
  // Chooses condition `index` of category `category` (indices into the catalogue's lists).
  void Choose(int category, int index);
  QLineEdit* field(int i) const { return fields_[i]; }
  QComboBox* area() const { return area_; }
  // Encodes and queries; false when the range check refused (message shown).
  bool Submit();
  // Handles a reply (status, the codes' bytes) as the worker hands it back.
  void OnReply(int status, const std::string& data);
  const std::vector<std::string>& codes() const { return result_; }
  std::string firstStock() const;
  bool busy() const { return busy_; }
  // The last message shown (the dialog shows it in a box when visible).
  QString lastMessage() const { return message_; }

 private:
  void Tell(const QString& text);
  CWendSock* session_;
  std::vector<ConditionCategory> catalogue_;
  QTreeWidget* tree_;
  QLabel* hint_;
  QLabel* captions_[5];
  QLineEdit* fields_[5];
  QComboBox* area_;
  QCheckBox* reverse_;
  QLabel* state_;
  QPushButton* ok_;
  int category_ = -1, index_ = -1;
  bool busy_ = false;
  bool retried_ = false;  // a closed session was met and the query is being repeated once
  std::vector<std::string> result_;
  QString message_;
};

// Runs the dialog (modal) over `parent`, querying through the session of its main window.
void RunConditionDialog(QWidget* parent);
}  // namespace pelicart::market
