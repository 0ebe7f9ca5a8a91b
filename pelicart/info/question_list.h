// The asker's questions ("60") of a date range, asked when the list first shows, on Query and
// after a question was sent; one row each (date and time, answered or open, title). Choosing a
// row fetches that question with its answer ("62") and shows both: the question as the asker's
// text, the answer as the service's HTML. A reply of another record
// size gives an empty list; a failure shows kovaRequestGWYData.err.
#pragma once
#include <QWidget>
#include <vector>

#include "info/core/gwy_catalogue.h"
#include "info/core/gwy_replies.h"
#include "info/question_form.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace pelicart::info {
class GatewayRunner;
class NewsBrowser;

class CQuestionList : public QWidget {
  Q_OBJECT
 public:
  explicit CQuestionList(QWidget* parent = nullptr);
  GatewayRunner* runner() const { return runner_; }
  QuestionMessage showMessage = &ShowQuestionMessage;
  void Query();
  void OpenQuestion(int row);
  QTreeWidget* list() const { return list_; }
  NewsBrowser* browser() const { return browser_; }
  QString stateText() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnList(const GwyReply& reply);
  void Failed();
  QDateEdit* from_;
  QDateEdit* to_;
  QPushButton* query_;
  QTreeWidget* list_;
  NewsBrowser* browser_;
  QLabel* state_;
  GatewayRunner* runner_;
  std::vector<QuestionItem> items_;
  unsigned serial_ = 0;
  bool shown_ = false;
};
}  // namespace pelicart::info
