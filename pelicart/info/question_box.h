// The online question service in one window: a page to ask (the question form) and a page with
// the asker's questions and their answers. A sent question turns to the list and asks it again.
#pragma once
#include <QDialog>

class QTabWidget;

namespace pelicart::info {
class CQuestionForm;
class CQuestionList;

class CQuestionBox : public QDialog {
  Q_OBJECT
 public:
  explicit CQuestionBox(QWidget* parent = nullptr);
  CQuestionForm* form() const { return form_; }
  CQuestionList* list() const { return list_; }
  // 0: the form, 1: the list.
  void ShowPage(int page);

 private:
  QTabWidget* tabs_;
  CQuestionForm* form_;
  CQuestionList* list_;
};
}  // namespace pelicart::info
