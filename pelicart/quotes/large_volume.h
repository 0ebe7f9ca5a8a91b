// CLargeVolume (kind 27000): the last 100 single trades of any stock at or above the user's
// threshold, newest at the bottom. The server filters: the view registers the threshold on the
// frame's session (off the GUI thread) when it is created, when the threshold changes (view
// command 11) and when the day's data is cleared (notify 8), each time emptying the list; it
// registers 0 when destroyed. Each alert record (notify 304) is appended.
// The system configuration box (IDD_SYSTEMCONFIGBOX) chooses the threshold (1000, 1500, 2000)
// and the quote list's rows per page.
#pragma once
#include <QDialog>
#include <QString>

#include "quotes/core/alert_list.h"
#include "shell/unit_view.h"

class QButtonGroup;
class QComboBox;

namespace pelicart::quotes {

class CLargeVolume : public CUnitView {
  Q_OBJECT
 public:
  explicit CLargeVolume(QWidget* parent = nullptr);
  ~CLargeVolume() override;

  void OnNotify(const feedlink::Note& note) override;
  void OnViewCommand(int code, const QVariant& arg) override;

  const AlertList& alerts() const { return alerts_; }
  int threshold() const { return threshold_; }
  // The last registration's failure text ("" after a success).
  QString error() const { return error_; }

 signals:
  void registered(int result);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Register(int threshold);
  void Restart();

  AlertList alerts_;
  int threshold_ = 1000;
  QString error_;
};

// The threshold kept in System.ini LARGEVOLUME/COUNT: 1000, 1500 or 2000 (1000 otherwise).
int LargeVolumeThreshold();

class CSystemConfigBox : public QDialog {
  Q_OBJECT
 public:
  explicit CSystemConfigBox(QWidget* parent = nullptr);
  void Choose(int rowsPerPage, int threshold);
  // OK: writes what changed to System.ini and tells the views (view command 12 for the rows per
  // page, 11 for the threshold) through `notify`.
  void Apply(const std::function<void(int code)>& notify);

 private:
  QComboBox* rows_;
  QButtonGroup* thresholds_;
};

// Runs the box over the frame (or alone) and tells the views of the active child.
void RunSystemConfigBox(QWidget* from);

}  // namespace pelicart::quotes
