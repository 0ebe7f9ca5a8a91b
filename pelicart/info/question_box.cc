/*
 * Builds the question window as a dialog with two tabs, the question form at index 0 and the
 * asker's list at index 1. When the form emits sent(), the window switches to the list and queries
 * it again.
 */
#include "info/question_box.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "info/question_form.h"
#include "info/question_list.h"
#include "shell/tr.h"

namespace pelicart::info {
CQuestionBox::CQuestionBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr(kQuestionSection, "CAPTION", "在线提问"));
  tabs_ = new QTabWidget(this);
  form_ = new CQuestionForm(tabs_);
  list_ = new CQuestionList(tabs_);
  tabs_->addTab(form_, Tr(kQuestionSection, "TAB_ASK", "我要提问"));
  tabs_->addTab(list_, Tr(kQuestionSection, "TAB_LIST", "我的问题"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  resize(640, 620);
  connect(form_, &CQuestionForm::sent, this, [this] {
    ShowPage(1);
    list_->Query();
  });
}

void CQuestionBox::ShowPage(int page) {
  tabs_->setCurrentIndex(page);
  // Only the form page sets a focus target (the name field); page 1 keeps whatever focus it had.
  if (page == 0) form_->name()->setFocus();
}
}  // namespace pelicart::info
