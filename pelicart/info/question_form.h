// The online question form ("64"): name, three choices, phone, mobile, title and the question
// text. Send checks the fields first: the first that is empty or does not fit shows the text of
// its control's ".err" key (caption ERR_CAPTION) and takes the focus. A sent question empties the
// title and the text and emits sent(); a failure shows kovaRequestGWYData.err.
#pragma once
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pelicart::info {
class GatewayRunner;
struct QuestionForm;

// The texts of the question service (one section for its form and list).
inline constexpr char kQuestionSection[] = "IDD_DIALOG_QUESTION";
// The service's message boxes go through one function (tests record them).
using QuestionMessage = std::function<void(QWidget* parent, const QString& caption, const QString& text)>;
void ShowQuestionMessage(QWidget* parent, const QString& caption, const QString& text);

class CQuestionForm : public QWidget {
  Q_OBJECT
 public:
  explicit CQuestionForm(QWidget* parent = nullptr);
  GatewayRunner* runner() const { return runner_; }
  QuestionMessage showMessage = &ShowQuestionMessage;
  // False when a field was refused (its message shown) or a request is under way.
  bool Send();
  QLineEdit* name() const { return name_; }
  QComboBox* choice(int i) const { return choices_[i]; }
  QLineEdit* phone() const { return phone_; }
  QLineEdit* mobile() const { return mobile_; }
  QLineEdit* title() const { return title_; }
  QPlainTextEdit* text() const { return text_; }

 signals:
  void sent();

 private:
  QuestionForm Read() const;
  QWidget* Control(const std::string& name) const;
  QLineEdit* name_;
  QComboBox* choices_[3];
  QLineEdit* phone_;
  QLineEdit* mobile_;
  QLineEdit* title_;
  QPlainTextEdit* text_;
  QLabel* count_;
  QPushButton* send_;
  QLabel* state_;
  GatewayRunner* runner_;
};
}  // namespace pelicart::info
