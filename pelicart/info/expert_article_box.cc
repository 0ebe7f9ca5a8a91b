/*
 * Dialog listing expert article titles for a date range and showing the chosen article. Query
 * sends the titles request through GatewayRunner, at first show and on the button. OnTitles
 * refills the list. A row change then fetches that article. serial_ is bumped by both Query and
 * OpenArticle, so an article reply that arrives after a newer choice or a new list is dropped.
 * While any request is pending, the runner disables the date edits and the Query button.
 */
#include "info/expert_article_box.h"

#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "info/gateway_runner.h"
#include "info/news_views.h"
#include "info/range_window.h"
#include "shell/tr.h"

namespace pelicart::info {
namespace {
constexpr char kSection[] = "IDD_EXPERT_ARTICLE";

// Article texts are HTML pages; anything else is shown as it stands.
void ShowText(QTextBrowser* browser, const QString& text) {
  // Qt::mightBeRichText is a heuristic. Text that looks like markup is rendered as HTML; anything
  // else stays literal.
  if (Qt::mightBeRichText(text))
    browser->setHtml(text);
  else
    browser->setPlainText(text);
}
}  // namespace

CExpertArticleBox::CExpertArticleBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr(kSection, "CAPTION", "专家文章"));
  const DateRange range = MakeDateRange(this, kSection, 7);
  from_ = range.from;
  to_ = range.to;
  query_ = range.query;
  list_ = new QListWidget(this);
  browser_ = new NewsBrowser(this);
  // With both off, clicking a link in an article does not navigate the browser.
  browser_->setOpenLinks(false);
  browser_->setOpenExternalLinks(false);
  state_ = new QLabel(this);
  state_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  LayOutRangeWindow(this, kSection, range, list_, browser_, 3, state_);
  resize(760, 600);

  runner_ = new GatewayRunner(this, state_);
  runner_->Lock(query_);
  runner_->Lock(from_);
  runner_->Lock(to_);
  connect(query_, &QPushButton::clicked, this, &CExpertArticleBox::Query);
  connect(list_, &QListWidget::currentRowChanged, this, &CExpertArticleBox::OpenArticle);
}

void CExpertArticleBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show queries; reopening a hidden dialog keeps its list.
  if (!shown_) {
    shown_ = true;
    Query();
  }
}

QString CExpertArticleBox::stateText() const { return state_->text(); }

void CExpertArticleBox::Query() {
  // busy() counts article fetches too, so Query does nothing while an article is still loading.
  if (runner_->busy()) return;
  ++serial_;  // an article still on its way belongs to the old list
  runner_->Run(ExpertTitlesRequest(YmdOf(from_->date()), YmdOf(to_->date())),
               Tr(kSection, "LOADING", "正在读取…"), [this](GwyReply reply) { OnTitles(reply); });
}

void CExpertArticleBox::OnTitles(const GwyReply& reply) {
  {
    // Without the blocker, clear() would emit currentRowChanged(-1) into OpenArticle.
    QSignalBlocker block(list_);
    list_->clear();
  }
  browser_->clear();
  items_.clear();
  // The list and browser are already emptied, so a failure leaves only the message.
  if (reply.status != 0) {
    state_->setText(GatewayRunner::FailureText(reply.status));
    return;
  }
  items_ = ParseExpertTitles(reply.data, reply.recordSize);
  for (size_t i = 0; i < items_.size(); ++i)
    list_->addItem(QUtf8(ExpertTitleLine(items_[i], static_cast<int>(i) + 1)));
  // The runner has already cleared the busy text before done runs, so this message stays.
  if (items_.empty()) state_->setText(Tr(kSection, "NOARTICLE", "这段时间没有文章。"));
}

void CExpertArticleBox::OpenArticle(int row) {
  // Rejects -1, which the list reports when it has no current row.
  if (row < 0 || row >= static_cast<int>(items_.size())) return;
  const unsigned serial = ++serial_;
  const ExpertTitle& item = items_[static_cast<size_t>(row)];
  // OpenArticle does not check busy(), so several article fetches may be in flight; only the one
  // whose serial is still current is shown.
  runner_->Run(ExpertContentRequest(item.date, item.code), Tr(kSection, "LOADING", "正在读取…"),
               [this, serial](GwyReply reply) {
                 if (serial != serial_) return;  // another line was chosen meanwhile
                 if (reply.status != 0) {
                   browser_->clear();
                   state_->setText(GatewayRunner::FailureText(reply.status));
                   return;
                 }
                 ShowText(browser_, QUtf8(ReplyText(reply.data)));
               });
}
}  // namespace pelicart::info
