/*
 * Lists the asker's questions for a date range and shows the chosen one with its answer. Query
 * sends a list request for the two dates, and OnList rebuilds items_ and the tree from the reply,
 * one row per item. Selecting a row calls OpenQuestion with its index into items_. That fetches
 * the detail and renders it through DetailPage into the browser. serial_ is raised by each Query
 * and OpenQuestion, so a detail reply that arrives after a newer request is dropped. The first
 * showEvent starts the first query.
 */
#include "info/question_list.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QTreeWidget>

#include "info/gateway_runner.h"
#include "info/news_views.h"
#include "info/range_window.h"
#include "shell/tr.h"

namespace pelicart::info {
namespace {
constexpr const char* kSection = kQuestionSection;

// Formats an 8-digit date and a 6-digit time: "12345678" and "123456" give "1234-56-78 12:34:56".
// Values of any other length are joined with a space as received.
QString When(const QuestionItem& q) {
  const QString d = QUtf8(q.date), t = QUtf8(q.time);
  if (d.size() != 8 || t.size() != 6) return d + " " + t;
  return d.left(4) + "-" + d.mid(4, 2) + "-" + d.mid(6, 2) + " " + t.left(2) + ":" + t.mid(2, 2) + ":" + t.mid(4, 2);
}

// The question and its answer as a page. The asker's texts are escaped; the service writes its
// answers as HTML, shown as such (the browser runs no scripts and loads nothing).
QString DetailPage(const QuestionDetail& d) {
  // Plain text is HTML-escaped and each newline becomes <br>, so the asker's own line breaks
  // survive.
  const auto para = [](const std::string& text) { return QUtf8(text).toHtmlEscaped().replace("\n", "<br>"); };
  const auto answer = [&](const std::string& text) {
    const QString html = QUtf8(text);
    // An answer counts as HTML only when Qt::mightBeRichText judges it so; otherwise it is escaped
    // like the asker's text.
    return Qt::mightBeRichText(html) ? html : para(text);
  };
  QString page = "<h3>" + para(d.item.title) + "</h3><p>" + When(d.item).toHtmlEscaped() + " " + para(d.item.name) +
                 "</p><h4>" + Tr(kSection, "QUESTION", "问题").toHtmlEscaped() + "</h4><p>" + para(d.question) +
                 "</p><h4>" + Tr(kSection, "ANSWER", "回答").toHtmlEscaped() + "</h4><p>";
  // An empty answer shows the NOANSWER notice in italics instead of an empty paragraph.
  page += d.answer.empty() ? "<i>" + Tr(kSection, "NOANSWER", "尚未回答，请稍后再来查看。").toHtmlEscaped() + "</i>"
                           : answer(d.answer);
  return page + "</p>";
}
}  // namespace

CQuestionList::CQuestionList(QWidget* parent) : QWidget(parent) {
  // The range starts 30 days before its end date.
  const DateRange range = MakeDateRange(this, kSection, 30);
  from_ = range.from;
  to_ = range.to;
  query_ = range.query;
  list_ = new QTreeWidget(this);
  list_->setRootIsDecorated(false);
  list_->setColumnCount(3);
  list_->setHeaderLabels({Tr(kSection, "TIME", "提问时间"), Tr(kSection, "STATE", "状态"), Tr(kSection, "TITLE", "标题")});
  list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  browser_ = new NewsBrowser(this);
  // Clicking a link in an answer does not replace the page or open anything outside.
  browser_->setOpenLinks(false);
  browser_->setOpenExternalLinks(false);
  state_ = new QLabel(this);

  // Weight 2 gives the browser twice the splitter share of the list.
  LayOutRangeWindow(this, kSection, range, list_, browser_, 2, state_);

  runner_ = new GatewayRunner(this, state_);
  runner_->Lock(query_);
  runner_->Lock(from_);
  runner_->Lock(to_);
  connect(query_, &QPushButton::clicked, this, &CQuestionList::Query);
  connect(list_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { OpenQuestion(item ? list_->indexOfTopLevelItem(item) : -1); });
}

void CQuestionList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show queries; later shows keep the list as it is.
  if (!shown_) {
    shown_ = true;
    Query();
  }
}

QString CQuestionList::stateText() const { return state_->text(); }

void CQuestionList::Failed() {
  showMessage(this, Tr(kSection, "ERR_CAPTION", "请输入正确的内容"),
              Tr(kSection, "kovaRequestGWYData.err", "提交失败，请稍后再试！"));
}

void CQuestionList::Query() {
  if (runner_->busy()) return;
  // Raising the serial makes any detail reply still under way be ignored when it arrives.
  ++serial_;
  runner_->Run(QuestionListRequest(YmdOf(from_->date()), YmdOf(to_->date())), Tr(kSection, "LOADING", "正在读取…"),
               [this](GwyReply reply) { OnList(reply); });
}

void CQuestionList::OnList(const GwyReply& reply) {
  {
    // Blocks signals so that emptying the tree emits no currentItemChanged while items_ still
    // holds the old rows.
    QSignalBlocker block(list_);
    list_->clear();
  }
  browser_->clear();
  // items_ is emptied before the status check, so a failed reply leaves no rows and no stale items
  // for row indexes to reach.
  items_.clear();
  if (reply.status != 0) {
    Failed();
    return;
  }
  // The record size comes from the reply; a size the parser does not accept yields an empty list.
  items_ = ParseQuestionList(reply.data, reply.recordSize);
  for (const QuestionItem& q : items_)
    list_->addTopLevelItem(new QTreeWidgetItem(
        {When(q), q.answered ? Tr(kSection, "ANSWERED", "已回答") : Tr(kSection, "OPEN", "未回答"), QUtf8(q.title)}));
  // An empty result is stated in the state line, so it is not mistaken for a list still loading.
  if (items_.empty()) state_->setText(Tr(kSection, "NOQUESTION", "这段时间没有提问。"));
}

void CQuestionList::OpenQuestion(int row) {
  // Rejects -1 (no current item) and any index past items_.
  if (row < 0 || row >= static_cast<int>(items_.size())) return;
  const unsigned serial = ++serial_;
  runner_->Run(QuestionRequest(items_[static_cast<size_t>(row)].id), Tr(kSection, "LOADING", "正在读取…"),
               [this, serial](GwyReply reply) {
                 // A later Query or OpenQuestion has raised serial_, so this reply belongs to a
                 // question no longer chosen.
                 if (serial != serial_) return;
                 QuestionDetail detail;
                 // A failed request shows the message box, while a reply that does not parse only
                 // sets NODETAIL in the state line; either way the browser is emptied.
                 if (reply.status != 0 || !ParseQuestionDetail(reply.data, detail)) {
                   browser_->clear();
                   if (reply.status != 0)
                     Failed();
                   else
                     state_->setText(Tr(kSection, "NODETAIL", "无法读取这个问题。"));
                   return;
                 }
                 browser_->setHtml(DetailPage(detail));
               });
}
}  // namespace pelicart::info
