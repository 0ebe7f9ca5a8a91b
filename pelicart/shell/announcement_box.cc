/*
 * Pages through a list of announcements in a read-only text box, one per page, with buttons
 * enabled by position. The start-up helper fetches the list in the background and shows the box.
 */
#include "announcement_box.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include "background.h"
#include "tr.h"

AnnouncementBox::AnnouncementBox(const QString& caption, std::vector<pelicart::Announcement> list, QWidget* parent)
    : QDialog(parent), list_(std::move(list)) {
  setWindowTitle(Tr("IDD_CALLBOARD", "CAPTION", "系统公告") + " - " + caption);
  text_ = new QTextEdit(this);
  text_->setReadOnly(true);
  text_->setMinimumSize(520, 300);
  prev_ = new QPushButton(Tr("IDD_CALLBOARD", "PREV", "上一条"), this);
  next_ = new QPushButton(Tr("IDD_CALLBOARD", "NEXT", "下一条"), this);
  auto* exit = new QPushButton(Tr("IDD_CALLBOARD", "EXIT", "关闭"), this);
  exit->setDefault(true);
  connect(prev_, &QPushButton::clicked, this, [this] { ShowPage(page_ - 1); });
  connect(next_, &QPushButton::clicked, this, [this] { ShowPage(page_ + 1); });
  connect(exit, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(prev_);
  buttons->addWidget(next_);
  buttons->addWidget(exit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addLayout(buttons);
  // Opens on the newest, last entry; an empty list gives -1, which ShowPage handles before
  // clamping.
  ShowPage(static_cast<int>(list_.size()) - 1);
}

QString AnnouncementBox::PageText() const { return text_->toPlainText(); }

void AnnouncementBox::ShowPage(int page) {
  const int count = static_cast<int>(list_.size());
  if (count == 0) {
    text_->setPlainText(Tr("IDD_CALLBOARD", "NOANNOUNCEMENT", "No Announcement"));
    prev_->setEnabled(false);
    next_->setEnabled(false);
    return;
  }
  // Out-of-range pages clamp, so a stray PREV or NEXT stays on the first or last page.
  page_ = std::clamp(page, 0, count - 1);
  // The page number passed on is one-based: the first page is 1.
  QString text = QString::fromStdString(pelicart::AnnouncementPage(list_[static_cast<size_t>(page_)], page_ + 1));
  text.replace("\r\n", "\n");
  text_->setPlainText(text);
  // Scrolls to the end of the text after it is set.
  text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
  prev_->setEnabled(page_ > 0);
  next_->setEnabled(page_ < count - 1);
}

void ShowStartupAnnouncements(QWidget* parent, const QString& caption, std::function<void()> then) {
  RunInBackground(
      parent, [] { return pelicart::RequestGateway("ANCCONTENT", '0', "73", false, ""); },
      [parent, caption, then = std::move(then)](pelicart::GwyReply reply) {
        {
          AnnouncementBox box(caption, pelicart::ParseAnnouncements(reply.data, reply.recordSize), parent);
          box.exec();
        }
        if (then) then();
      });
}
