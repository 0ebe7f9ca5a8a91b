// The announcement box (IDD_CALLBOARD): one announcement per page, opened on the last page;
// PREV/NEXT enabled by position, EXIT closes; "No Announcement" when there is none.
#pragma once
#include <QDialog>
#include <functional>
#include <vector>

#include "core/gateway.h"

class QPushButton;
class QTextEdit;

class AnnouncementBox : public QDialog {
  Q_OBJECT
 public:
  AnnouncementBox(const QString& caption, std::vector<pelicart::Announcement> list, QWidget* parent = nullptr);
  int Page() const { return page_; }
  QString PageText() const;
  void ShowPage(int page);

 private:
  std::vector<pelicart::Announcement> list_;
  int page_ = 0;
  QTextEdit* text_;
  QPushButton* prev_;
  QPushButton* next_;
};

// Start-up: asks the gateway for the day's announcements (73, on a worker), shows them in the box
// over `parent` (modal), then calls `then`. Nothing happens once `parent` is gone.
void ShowStartupAnnouncements(QWidget* parent, const QString& caption, std::function<void()> then);
