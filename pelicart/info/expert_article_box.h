// The expert articles (IDD_EXPERT_ARTICLE): the titles of a date range ("30", asked when the box
// first shows and on Query), one line each as "n.yyyy/mm/dd hh:mm:ss title|code"; choosing a line
// fetches that article ("32") and shows its text in a browser that runs no scripts and loads
// nothing, neither from the machine nor from outside. A reply of another record size gives an
// empty list; a failure shows its message under the list.
#pragma once
#include <QDialog>
#include <vector>

#include "info/core/gwy_catalogue.h"
#include "info/core/gwy_replies.h"

class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;

namespace pelicart::info {
class GatewayRunner;
class NewsBrowser;

class CExpertArticleBox : public QDialog {
  Q_OBJECT
 public:
  explicit CExpertArticleBox(QWidget* parent = nullptr);
  GatewayRunner* runner() const { return runner_; }
  void Query();
  void OpenArticle(int row);
  QListWidget* titles() const { return list_; }
  NewsBrowser* browser() const { return browser_; }
  QString stateText() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnTitles(const GwyReply& reply);
  QDateEdit* from_;
  QDateEdit* to_;
  QPushButton* query_;
  QListWidget* list_;
  NewsBrowser* browser_;
  QLabel* state_;
  GatewayRunner* runner_;
  std::vector<ExpertTitle> items_;
  unsigned serial_ = 0;
  bool shown_ = false;
};
}  // namespace pelicart::info
