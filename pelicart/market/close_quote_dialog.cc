/*
 * Exports the close quotes of one trading day to a sheet file in two background stages. Start
 * builds the date text, the text file path and a fresh cancel flag, then Fetch downloads the file
 * on the global thread pool. OnFetched may reconnect the session once. On success it records the
 * path and calls Convert, which asks for a target file and converts on the pool while reporting
 * progress. Every outcome ends in Finish, which clears the busy state and closes the dialog.
 * Worker tasks only post back through a QPointer and check the shared cancel flag, so a closed or
 * cancelled dialog gets no results.
 */
#include "market/close_quote_dialog.h"

#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <mutex>

#include "analysis/core/history_context.h"
#include "kova/kova.h"
#include "market/core/close_quote_export.h"
#include "shell/frame_commands.h"
#include "shell/main_frame.h"
#include "shell/tr.h"

namespace pelicart::market {
namespace {
// Returned when no session exists; OnFetched takes it as the sign to reconnect.
constexpr int kSessionClosed = 2008;
const char* const kSection = "CLOSE_QUOTE_FILED";

QString Text(const char* key, const char* fallback) { return Tr(kSection, key, fallback); }

// A text from the language file may leave the number out.
QString WithNumber(const QString& text, qulonglong n) { return text.contains("%1") ? text.arg(n) : text; }

// lastFile is written on the GUI thread in OnFetched and may be read from any thread, so every
// access takes the lock. lastFolder is read and written only in ChooseSheetFile.
std::mutex lastFileLock;
std::string lastFile;
QString lastFolder;

// Runs on a pool thread; the error text is filled only for a nonzero status.
int FetchWithKova(CWendSock* session, const std::string& date, const std::string& path, std::string& error) {
  if (!session) return kSessionClosed;
  const int status = KovaGetCloseQuoteFileEx(session, date.c_str(), path.c_str());
  if (status != 0) {
    char text[512] = {};
    KovaGetErrMessage(text, sizeof text);
    error = text;
  }
  return status;
}

// The last weekday up to today: the default trading day.
QDate LastWeekday() {
  // Saturday (6) steps back one day and Sunday (7) two, both to Friday (5); holidays are not
  // skipped.
  QDate d = QDate::currentDate();
  while (d.dayOfWeek() > 5) d = d.addDays(-1);
  return d;
}
}  // namespace

// Empty until a download succeeds; afterwards it is the text file of the latest successful fetch.
std::string LastCloseQuoteFile() {
  std::lock_guard<std::mutex> lock(lastFileLock);
  return lastFile;
}

CCloseQuoteDialog::CCloseQuoteDialog(CMainFrame* frame, std::string historyDir, QWidget* parent)
    : QDialog(parent), frame_(frame), historyDir_(std::move(historyDir)), fetcher_(&FetchWithKova) {
  setWindowTitle(Text("BOX_TITLE", "收盘行情导出"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Text("BOX_MSG", "请选择要导出收盘行情的交易日期："), this));
  date_ = new QDateEdit(LastWeekday(), this);
  date_->setCalendarPopup(true);
  date_->setDisplayFormat("yyyy-MM-dd");
  // Dates after today cannot be picked.
  date_->setMaximumDate(QDate::currentDate());
  layout->addWidget(date_);
  state_ = new QLabel(this);
  layout->addWidget(state_);
  progress_ = new QProgressBar(this);
  // Range 0..1 at value 0 shows an empty bar.
  progress_->setRange(0, 1);
  progress_->setValue(0);
  progress_->setTextVisible(false);  // no figure until there is work to measure
  layout->addWidget(progress_);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons_->button(QDialogButtonBox::Ok)->setText(Tr("SYSTEM", "IDOK", "确定"));
  buttons_->button(QDialogButtonBox::Cancel)->setText(Tr("SYSTEM", "IDCANCEL", "取消"));
  layout->addWidget(buttons_);
  connect(buttons_, &QDialogButtonBox::accepted, this, &CCloseQuoteDialog::Start);
  connect(buttons_, &QDialogButtonBox::rejected, this, &CCloseQuoteDialog::reject);
  setMinimumWidth(360);
}

// Setting the flag makes tasks still running post nothing back to a destroyed dialog.
CCloseQuoteDialog::~CCloseQuoteDialog() {
  if (cancel_) cancel_->store(true);
}

// busy_ drives both Start's refusal and reject's switch to cancelling; only the date and OK are
// disabled, so Cancel stays usable.
void CCloseQuoteDialog::SetBusy(bool busy, const QString& state) {
  busy_ = busy;
  date_->setEnabled(!busy);
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(!busy);
  state_->setText(state);
}

// The message is kept in message_ even when no box can be shown because the dialog is hidden.
void CCloseQuoteDialog::Tell(const QString& text) {
  message_ = text;
  if (isVisible()) QMessageBox::information(this, windowTitle(), text);
}

// Ends every path. It calls the base reject, because the overridden reject would cancel instead of
// closing.
void CCloseQuoteDialog::Finish(const QString& message, bool accepted) {
  SetBusy(false, QString());
  converting_ = false;
  if (sessionWait_) sessionWait_->stop();
  if (!message.isEmpty()) Tell(message);
  if (accepted) accept();
  else QDialog::reject();
}

// Cancel or Escape during work cancels it; the dialog closes only when the work ends.
void CCloseQuoteDialog::reject() {
  if (busy_) {
    CancelWork();
    return;
  }
  QDialog::reject();
}

void CCloseQuoteDialog::CancelWork() {
  if (!busy_) return;
  if (cancel_) cancel_->store(true);
  if (!converting_) {
    // A fetch cannot be stopped in the middle: it ends on its own and its result is dropped.
    Finish(QString(), false);
    return;
  }
  // The conversion stops at its next row and reports back; the target stays as it was.
  state_->setText(Text("CANCELLING", "正在取消…"));
}

void CCloseQuoteDialog::Start() {
  if (busy_) return;
  const QDate d = date_->date();
  // Each start gets a fresh cancel flag and a fresh single reconnect, so an earlier cancelled run
  // does not affect this one.
  dateText_ = CloseQuoteDate(d.year(), d.month(), d.day());
  textPath_ = CloseQuoteTextPath(historyDir_, dateText_);
  retried_ = false;
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  Fetch();
}

void CCloseQuoteDialog::Fetch() {
  SetBusy(true, Text("DOWNLOADING", "正在下载收盘行情…"));
  // Range 0..0 makes the bar run without a value.
  progress_->setRange(0, 0);  // the fetch has no measure: a busy bar
  // The session is read here on the GUI thread; null makes the fetch return kSessionClosed.
  CWendSock* session = frame_ ? frame_->session() : nullptr;
  QPointer<CCloseQuoteDialog> self(this);
  auto cancel = cancel_;
  QThreadPool::globalInstance()->start(
      [self, cancel, fetcher = fetcher_, session, date = dateText_, path = textPath_] {
        std::string error;
        const int status = fetcher(session, date, path, error);
        // Checked after the blocking fetch, so a run cancelled meanwhile drops its result.
        if (cancel->load()) return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, status, error = QString::fromUtf8(error.c_str())] {
              if (self) self->OnFetched(status, error);
            },
            Qt::QueuedConnection);
      });
}

void CCloseQuoteDialog::OnFetched(int status, const QString& error) {
  // Cancelling can happen after the result was posted, so the flag is checked again on arrival.
  if (cancel_->load()) return;
  // retried_ allows only one reconnect per Start; a second kSessionClosed falls through to the
  // failure message.
  if (status == kSessionClosed && frame_ && !retried_) {
    // The session is closed: the frame reconnects (asking the user first) and the fetch runs
    // once more on the session it opens.
    retried_ = true;
    state_->setText(Tr("SYSTEM", "RECONNECTING", "正在重新连接行情服务器…"));
    sessionWait_ = frame_->ReconnectThen(this, [this](bool sessionOpen) {
      if (sessionOpen) Fetch();
      else Finish(Text("MSG2", "下载收盘行情失败！"), false);
    });
    return;
  }
  if (status != 0) {
    Finish(error.isEmpty() ? Text("MSG2", "下载收盘行情失败！") : error, false);
    return;
  }
  {
    // The path is recorded before conversion, so it stays set even if the conversion later fails
    // or is cancelled.
    std::lock_guard<std::mutex> lock(lastFileLock);
    lastFile = textPath_;
  }
  Convert();
}

// The filter order matches formats[]. An unknown filter gives index -1, which max turns into 0
// (xls). The suffix follows the chosen filter, and an empty selection returns an empty string.
QString CCloseQuoteDialog::ChooseSheetFile(SheetFormat& selected) {
  const QStringList filters = {Text("FILTER", "Excel 97-2003 工作簿") + " (*.xls)",
                               Text("FILTER_XLSX", "Excel 工作簿") + " (*.xlsx)",
                               Text("FILTER_CSV", "CSV 文本（UTF-8）") + " (*.csv)"};
  const SheetFormat formats[] = {SheetFormat::kXls, SheetFormat::kXlsx, SheetFormat::kCsv};
  QFileDialog box(this, Text("SAVE_TITLE", "保存收盘行情"));
  box.setAcceptMode(QFileDialog::AcceptSave);
  box.setNameFilters(filters);
  box.setDefaultSuffix("xls");
  box.setDirectory(lastFolder.isEmpty() ? QDir::homePath() : lastFolder);
  box.selectFile(QString::fromStdString(dateText_) + ".xls");
  connect(&box, &QFileDialog::filterSelected, &box, [&box, filters](const QString& filter) {
    static const char* const suffixes[] = {"xls", "xlsx", "csv"};
    box.setDefaultSuffix(suffixes[std::max<qsizetype>(0, filters.indexOf(filter))]);
  });
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return {};
  selected = formats[std::max<qsizetype>(0, filters.indexOf(box.selectedNameFilter()))];
  // The folder is kept for the next export within this run of the program.
  lastFolder = box.directory().absolutePath();
  return box.selectedFiles().front();
}

void CCloseQuoteDialog::Convert() {
  if (!QFileInfo(QString::fromStdString(textPath_)).isReadable()) {
    Finish(Text("MSG1", "无法打开收盘行情文件！"), false);
    return;
  }
  SheetFormat selected = SheetFormat::kXls;
  // The dialog stays busy while the file box is open, so OK cannot start a second export.
  SetBusy(true, QString());
  progress_->setRange(0, 1);
  const QString chosen = ChooseSheetFile(selected);
  if (chosen.isEmpty()) {
    Finish(QString(), false);
    return;
  }
  // A path that ResolveSheetPath refuses shows MSG3 and ends the dialog.
  const SheetTarget target = ResolveSheetPath(chosen.toStdString(), selected);
  if (!target.ok) {
    Finish(Text("MSG3", "只能保存为 .xls、.xlsx 或 .csv 文件！"), false);
    return;
  }
  std::vector<std::string> captions;
  // Captions are translated here on the GUI thread and passed to the task as plain strings.
  for (const ColumnCaption& c : kCloseQuoteColumns) captions.push_back(Text(c.key, c.fallback).toStdString());
  SetBusy(true, Text("CONVERTING", "正在转换…"));
  // With converting_ set, CancelWork only raises the flag and waits for OnConverted.
  converting_ = true;
  QPointer<CCloseQuoteDialog> self(this);
  auto cancel = cancel_;
  QThreadPool::globalInstance()->start([self, cancel, text = textPath_, target, captions] {
    // Starting at -1 makes the first call always post. Posts happen only when the percent changes:
    // done 250 of total 1000 gives 25, and a total of 0 counts as 100.
    int shown = -1;
    const auto progress = [&](size_t done, size_t total) {
      const int percent = total ? static_cast<int>(done * 100 / total) : 100;
      if (percent != shown) {
        shown = percent;
        QMetaObject::invokeMethod(
            self.data(), [self, done, total] { if (self) self->OnProgress(done, total); }, Qt::QueuedConnection);
      }
      // The callback returns false once the cancel flag is set.
      return !cancel->load();
    };
    const ConvertResult r = ConvertCloseQuotes(text, target.path, target.format, captions, progress);
    QMetaObject::invokeMethod(
        self.data(),
        [self, r] {
          if (self) self->OnConverted(r.status, r.rows, r.errorLine, QString::fromUtf8(r.error.c_str()));
        },
        Qt::QueuedConnection);
  });
}

void CCloseQuoteDialog::OnProgress(qulonglong done, qulonglong total) {
  progress_->setTextVisible(true);
  // The values are clamped to 2^30 so that they fit the bar's int range.
  progress_->setRange(0, static_cast<int>(std::min<qulonglong>(total, 1u << 30)));
  progress_->setValue(static_cast<int>(std::min<qulonglong>(done, 1u << 30)));
}

void CCloseQuoteDialog::OnConverted(int status, qulonglong rows, qulonglong line, const QString& error) {
  converting_ = false;
  switch (status) {
    case ConvertResult::kDone:
      // The bar is set full on success, whatever the last posted progress was.
      progress_->setRange(0, 1);
      progress_->setValue(1);
      Finish(WithNumber(Text("MSG5", "收盘行情导出完成，共 %1 条记录。"), rows), true);
      return;
    case ConvertResult::kCannotOpen:
      Finish(Text("MSG1", "无法打开收盘行情文件！"), false);
      return;
    case ConvertResult::kBadFile:
      Finish(WithNumber(Text("MSG4", "收盘行情文件格式有误（第 %1 行）！"), line), false);
      return;
    case ConvertResult::kSheetFailed:
      Finish(error.isEmpty() ? Text("SAVEFAIL", "无法写入表格文件！") : error, false);
      return;
    // Any other status ends without a message.
    default:
      Finish(QString(), false);  // cancelled: the target is as it was
      return;
  }
}

void RunCloseQuoteDialog(CMainFrame* frame) {
  // Runs modally over the frame, using the history directory from the analysis context.
  CCloseQuoteDialog dialog(frame, analysis::Context().dir, frame);
  dialog.exec();
}

// Makes the close quote export reachable as a frame command that opens this dialog.
void RegisterCloseQuoteCommand() {
  RegisterFrameCommand(kFrameCloseQuoteExport, [](CMainFrame& frame) { RunCloseQuoteDialog(&frame); });
}

}  // namespace pelicart::market
