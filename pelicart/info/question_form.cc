/*
 * Builds the question form and sends it through the gateway. Send reads the widgets into a
 * QuestionForm and passes it to CheckQuestionForm. A refusal names the control's object name,
 * which picks both the ".err" text key and the control that takes the focus. A form that passes
 * goes to a GatewayRunner, which writes its progress into the state label. A reply with status
 * zero clears the title and text and emits sent(); any other status shows the failure message.
 * Message boxes go through the showMessage member, so they can be replaced.
 */
#include "info/question_form.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "info/core/gwy_catalogue.h"
#include "info/gateway_runner.h"
#include "shell/tr.h"

namespace pelicart::info {
namespace {
constexpr const char* kSection = kQuestionSection;

struct Choice {
  const char* labelKey;
  const char* label;
  // Only the third choice uses two rows; its null row marks the unused slot, and the loop in the
  // constructor skips it.
  const char* options[3][2];  // key, text; the option's value is its position from '1'
};
const Choice kChoices[3] = {
    {"IDC_STATIC_CHOICE1", "问题类别：", {{"CHOICE1_1", "个股咨询"}, {"CHOICE1_2", "大盘分析"}, {"CHOICE1_3", "软件使用"}}},
    {"IDC_STATIC_CHOICE2", "回复方式：", {{"CHOICE2_1", "网上回复"}, {"CHOICE2_2", "电话回复"}, {"CHOICE2_3", "短信通知"}}},
    {"IDC_STATIC_CHOICE3", "是否公开：", {{"CHOICE3_1", "公开"}, {"CHOICE3_2", "不公开"}, {nullptr, nullptr}}},
};
// The limit that the counter label shows next to the current length.
constexpr int kMaxText = 1024;

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }
}  // namespace

// Modal warning box whose single OK button takes its text from the SYSTEM section, the same as
// other dialogs' OK buttons.
void ShowQuestionMessage(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
  box.button(QMessageBox::Ok)->setText(Tr("SYSTEM", "IDOK", "确定"));
  box.exec();
}

CQuestionForm::CQuestionForm(QWidget* parent) : QWidget(parent) {
  name_ = new QLineEdit(this);
  phone_ = new QLineEdit(this);
  mobile_ = new QLineEdit(this);
  title_ = new QLineEdit(this);
  text_ = new QPlainTextEdit(this);
  // Without this, Tab would insert a tab character into the question text instead of moving on.
  text_->setTabChangesFocus(true);  // Tab goes on to the send button, as in the other fields
  count_ = new QLabel(this);
  send_ = new QPushButton(Tr(kSection, "IDC_SEND", "提交问题"), this);
  state_ = new QLabel(this);
  // These object names are the strings CheckQuestionForm returns, so that Control can find the
  // refused field and "<name>.err" can pick its message.
  name_->setObjectName("IDC_EDIT_NAME");
  phone_->setObjectName("IDC_EDIT_PHONE");
  mobile_->setObjectName("IDC_EDIT_MOBILE");
  title_->setObjectName("IDC_EDIT_TITLE");
  text_->setObjectName("IDC_EDIT_CONTENT");

  auto* form = new QFormLayout;
  form->addRow(Tr(kSection, "IDC_STATIC_NAME", "姓名："), name_);
  for (int i = 0; i < 3; ++i) {
    choices_[i] = new QComboBox(this);
    choices_[i]->setObjectName(QString("IDC_CHOICE%1").arg(i + 1));
    for (const auto& option : kChoices[i].options)
      if (option[0]) choices_[i]->addItem(Tr(kSection, option[0], option[1]));
    choices_[i]->setPlaceholderText(Tr(kSection, "CHOOSE", "请选择"));
    // With the placeholder and index -1, nothing is chosen until the user picks an entry, and Read
    // then gives ' ' for that choice.
    choices_[i]->setCurrentIndex(-1);
    form->addRow(Tr(kSection, kChoices[i].labelKey, kChoices[i].label), choices_[i]);
  }
  form->addRow(Tr(kSection, "IDC_STATIC_PHONE", "电话："), phone_);
  form->addRow(Tr(kSection, "IDC_STATIC_MOBILE", "手机："), mobile_);
  form->addRow(Tr(kSection, "IDC_STATIC_TITLE", "标题："), title_);
  form->addRow(Tr(kSection, "IDC_STATIC_CONTENT", "问题内容："), text_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(count_);
  buttons->addWidget(state_, 1);
  buttons->addWidget(send_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form, 1);
  layout->addLayout(buttons);

  // Counts QString length, which is in UTF-16 units. For example, three typed characters show
  // "3/1024 字" when the fallback text is used.
  const auto counted = [this] {
    count_->setText(Tr(kSection, "COUNT", "%1/%2 字").arg(text_->toPlainText().size()).arg(kMaxText));
  };
  // Called once here so the label shows "0/1024" before any edit.
  counted();
  connect(text_, &QPlainTextEdit::textChanged, this, counted);
  runner_ = new GatewayRunner(this, state_);
  runner_->Lock(send_);
  connect(send_, &QPushButton::clicked, this, &CQuestionForm::Send);
}

// Collects every field as UTF-8. Each choice becomes one character: index -1 gives ' ', index 0
// gives '1', and index 2 gives '3'. The third choice has two entries, so it only gives '1' or '2'.
QuestionForm CQuestionForm::Read() const {
  QuestionForm form;
  form.name = Utf8(name_->text());
  form.phone = Utf8(phone_->text());
  form.mobile = Utf8(mobile_->text());
  form.title = Utf8(title_->text());
  form.text = Utf8(text_->toPlainText());
  for (int i = 0; i < 3; ++i) {
    const int index = choices_[i]->currentIndex();
    form.choice[i] = index < 0 ? ' ' : static_cast<char>('1' + index);
  }
  return form;
}

// Looks the control up by its object name among the form's children, so it returns null for a name
// that no child carries.
QWidget* CQuestionForm::Control(const std::string& name) const {
  return findChild<QWidget*>(QString::fromStdString(name));
}

bool CQuestionForm::Send() {
  // A send while a request is still running is refused, so one click cannot queue a second
  // request.
  if (runner_->busy()) return false;
  const QuestionForm form = Read();
  const QString caption = Tr(kSection, "ERR_CAPTION", "请输入正确的内容");
  // CheckQuestionForm returns the first refused control's object name, or an empty string when
  // every field passes. For example, "IDC_EDIT_TITLE" shows the text of "IDC_EDIT_TITLE.err" and
  // puts the focus on the title.
  if (const std::string refused = CheckQuestionForm(form); !refused.empty()) {
    const std::string key = refused + ".err";
    showMessage(this, caption, Tr(kSection, key.c_str(), "请填写此项！"));
    if (QWidget* control = Control(refused)) control->setFocus();
    return false;
  }
  // The reply lambda captures this, and the runner is a child of this form.
  runner_->Run(QuestionFormRequest(form), Tr(kSection, "SENDING", "正在提交…"), [this, caption](GwyReply reply) {
    if (reply.status != 0) {
      showMessage(this, caption, Tr(kSection, "kovaRequestGWYData.err", "提交失败，请稍后再试！"));
      return;
    }
    // Only the title and the text are cleared; the name, phone, mobile and the three choices stay
    // filled for a next question.
    title_->clear();
    text_->clear();
    state_->setText(Tr(kSection, "SENT", "问题已提交。"));
    // The question box connects this signal to switch to the list page and query it again.
    emit sent();
  });
  return true;
}
}  // namespace pelicart::info
