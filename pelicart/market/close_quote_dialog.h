// The closing-quote export: the user picks a trading day; the day's closing quotes are fetched
// from the quote server into <history>/<YYYYMMDD>.txt (KovaGetCloseQuoteFileEx on the frame's
// session), then converted into a sheet file the user names (.xls by default; .xlsx and .csv too).
// Fetch and conversion run on a worker with a progress bar and Cancel; the GUI never waits. A
// closed session asks the frame to reconnect and fetches once more after the session is back.
// Texts come from section CLOSE_QUOTE_FILED; every outcome is one message (MSG1 text file not
// readable, MSG2 fetch failed without a text, MSG3 unsupported extension, MSG4 damaged text file,
// MSG5 done).
#pragma once
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "market/core/close_quote_sheet.h"

class QDateEdit;
class QDialogButtonBox;
class QLabel;
class QProgressBar;
class CWendSock;

namespace pelicart {
class CMainFrame;
}

namespace pelicart::market {

// The path of the last closing-quote text file fetched in this process.
std::string LastCloseQuoteFile();

class CCloseQuoteDialog : public QDialog {
  Q_OBJECT
 public:
  // frame: gives the session and the reconnect (may be null: the fetch then fails as with a
  // closed session). historyDir: where the text file goes.
  CCloseQuoteDialog(CMainFrame* frame, std::string historyDir, QWidget* parent = nullptr);
  ~CCloseQuoteDialog() override;

  // The fetch, run on the worker: (session, YYYYMMDD, path, error text out) -> status. The
  // default calls the session API; tests put their own.
  using Fetcher = std::function<int(CWendSock*, const std::string&, const std::string&, std::string&)>;
  void SetFetcher(Fetcher fetcher) { fetcher_ = std::move(fetcher); }

  QDateEdit* dateEdit() const { return date_; }
  QProgressBar* progressBar() const { return progress_; }
  bool busy() const { return busy_; }
  // Starts the export of the chosen date (what OK does).
  void Start();
  // Stops the work under way (what Cancel does while busy).
  void CancelWork();
  // The last message shown.
  QString lastMessage() const { return message_; }

 protected:
  // Asks for the sheet file; an empty text when the user cancels. `selected` is the format of the
  // filter chosen.
  virtual QString ChooseSheetFile(SheetFormat& selected);
  // Shows one message (a box when the dialog is visible).
  virtual void Tell(const QString& text);
  void reject() override;

 private:
  void Fetch();
  void OnFetched(int status, const QString& error);
  void Convert();
  void OnProgress(qulonglong done, qulonglong total);
  void OnConverted(int status, qulonglong rows, qulonglong line, const QString& error);
  void Finish(const QString& message, bool accepted);
  void SetBusy(bool busy, const QString& state);

  QPointer<CMainFrame> frame_;
  std::string historyDir_;
  std::string dateText_, textPath_;
  Fetcher fetcher_;
  QDateEdit* date_;
  QLabel* state_;
  QProgressBar* progress_;
  QDialogButtonBox* buttons_;
  bool busy_ = false;
  bool retried_ = false;
  bool converting_ = false;
  std::shared_ptr<std::atomic<bool>> cancel_;
  QString message_;
  QPointer<QTimer> sessionWait_;  // the wait for a reconnect (the frame deletes it when it ends)
};

// Opens the dialog for the frame (the history directory of the charts).
void RunCloseQuoteDialog(CMainFrame* frame);
// Makes the main window's menu item open the dialog.
void RegisterCloseQuoteCommand();

}  // namespace pelicart::market
