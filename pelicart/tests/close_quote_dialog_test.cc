// The closing-quote dialog with a scripted fetch and file choice: every outcome shows its one
// message (texts from the language file), the sheet is written on a worker, and Cancel during
// the fetch closes the dialog without waiting for it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QProgressBar>
#include <QThreadPool>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "frame_fixture.h"
#include "gui_wait.h"
#include "market/close_quote_dialog.h"
#include "platform_testing/temp_home.h"
#include "sheet_readers.h"

namespace pelicart::market {
namespace {

// A count line, then two records with a fixed 16-byte name field. Prices are in thousandths, so
// 12345 shows as 12.35.
const std::string kFile =
    "2\r\n"
    "600000K Pu dong bank     2024/03/05 12345 12500 12000 12344 -5 1234567 13580 11110\r\n"
    "000001K 平安银行A        2024/03/05 10000 10000 10000 10000 0 0 11000 9000\r\n";

// Replaces the save-file chooser and the message box with scripted values, so outcomes can be
// checked without a user.
class ScriptedExport : public CCloseQuoteDialog {
 public:
  using CCloseQuoteDialog::CCloseQuoteDialog;
  // An empty QString stands for the save dialog being cancelled.
  QString chosen;
  SheetFormat filter = SheetFormat::kXls;
  // Counts how often the save dialog was asked; failure cases use it to show the dialog stops
  // before choosing a file.
  int choices = 0;
  std::vector<QString> told;

 protected:
  QString ChooseSheetFile(SheetFormat& selected) override {
    ++choices;
    // Reports the filter picked in the chooser; it decides the suffix when `chosen` has no
    // extension.
    selected = filter;
    return chosen;
  }
  // Records each message instead of showing it; every case expects at most one entry.
  void Tell(const QString& text) override { told.push_back(text); }
};

class CloseQuoteDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dialog writes the fetched text file into history and reads its texts from
    // Config/Language.ini, so both folders must exist.
    std::filesystem::create_directories(home / "history");
    std::filesystem::create_directories(home / "Config");
  }
  // A fetch that writes `content` (unless null) and returns status with error text.
  static CCloseQuoteDialog::Fetcher Fetch(const char* content, int status = 0, std::string error = "") {
    // The lambda keeps only the pointer, so the caller keeps `content` alive while the fetch can
    // run. A null content leaves no text file behind, and a nonzero status is a failed fetch with
    // `error` as its text.
    return [content, status, error](CWendSock*, const std::string&, const std::string& path, std::string& e) {
      if (content) std::ofstream(path, std::ios::binary) << content;
      e = error;
      return status;
    };
  }
  platform_testing::TempHome home;
};

TEST_F(CloseQuoteDialogTest, ExportsTheDayWithTheLanguageFileTexts) {
  // CODE gives the first caption, and MSG5 gets the record count in place of %1 ("done 2"). NAME
  // is missing, so its built-in caption is used.
  std::ofstream(home / "Config/Language.ini") << "[CLOSE_QUOTE_FILED]\nCODE=Code\nMSG5=done %1\n";
  ScriptedExport dialog(nullptr, home / "history");
  std::string askedDate, askedPath;
  dialog.SetFetcher([&](CWendSock*, const std::string& date, const std::string& path, std::string&) {
    askedDate = date;
    askedPath = path;
    std::ofstream(path, std::ios::binary) << kFile;
    return 0;
  });
  dialog.dateEdit()->setDate(QDate(2024, 3, 5));
  dialog.chosen = QString::fromStdString(home / "day");  // no extension: .xls
  dialog.Start();
  // Start hands the work to a worker, so events are pumped until the dialog is no longer busy.
  ASSERT_TRUE(PumpUntil([&] { return !dialog.busy(); }));
  // The date goes to the fetch as YYYYMMDD, and the text file is named after it inside the history
  // folder.
  EXPECT_EQ(askedDate, "20240305");
  EXPECT_EQ(askedPath, home / "history/20240305.txt");
  EXPECT_EQ(LastCloseQuoteFile(), askedPath);
  ASSERT_EQ(dialog.told.size(), 1u);
  EXPECT_EQ(dialog.told[0], "done 2");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const auto sheets = testing::ReadXls(home / "day.xls");
  ASSERT_EQ(sheets.size(), 1u);
  ASSERT_EQ(sheets[0].cells.size(), 3u);
  EXPECT_EQ(sheets[0].cells[0][0], "Code");
  EXPECT_EQ(sheets[0].cells[0][1], "名称");  // no text in the file: the built-in caption
  EXPECT_EQ(sheets[0].cells[1][1], "Pu dong bank");
  // 12345 thousandths rounds to 12.35.
  EXPECT_EQ(sheets[0].cells[1][3], "12.35");
}

TEST_F(CloseQuoteDialogTest, EachFailureShowsItsMessage) {
  const std::string broken = kFile.substr(0, kFile.size() - 20);
  struct Case {
    const char* what;
    CCloseQuoteDialog::Fetcher fetch;
    std::string chosen;
    QString message;
    int choices;
  } cases[] = {
      {"fetch error with a text", Fetch(nullptr, 12, "Connection refused"), "a.xls", "Connection refused", 0},
      {"fetch error without a text", Fetch(nullptr, 0x10010000), "a.xls", "下载收盘行情失败！", 0},
      {"no session and no frame", Fetch(nullptr, 2008), "a.xls", "下载收盘行情失败！", 0},
      {"no text file", Fetch(nullptr), "a.xls", "无法打开收盘行情文件！", 0},
      {"another extension", Fetch(kFile.c_str()), "a.txt", "只能保存为 .xls、.xlsx 或 .csv 文件！", 1},
      {"damaged text file", Fetch(broken.c_str()), "a.csv", "收盘行情文件格式有误（第 3 行）！", 1},
      {"save dialog cancelled", Fetch(kFile.c_str()), "", "", 1},
  };
  for (Case& c : cases) {
    // Without this the "no text file" case would find the file left by an earlier case.
    std::filesystem::remove(home / "history/20240305.txt");
    ScriptedExport dialog(nullptr, home / "history");
    dialog.SetFetcher(c.fetch);
    dialog.dateEdit()->setDate(QDate(2024, 3, 5));
    dialog.chosen = c.chosen.empty() ? QString() : QString::fromStdString(home / c.chosen);
    dialog.Start();
    ASSERT_TRUE(PumpUntil([&] { return !dialog.busy(); })) << c.what;
    EXPECT_EQ(dialog.choices, c.choices) << c.what;
    if (c.message.isEmpty()) EXPECT_TRUE(dialog.told.empty()) << c.what;
    else EXPECT_EQ(dialog.told, std::vector<QString>{c.message}) << c.what;
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << c.what;
  }
  // Neither a wrong extension nor a damaged text file may leave an output file.
  EXPECT_FALSE(std::filesystem::exists(home / "a.txt"));
  EXPECT_FALSE(std::filesystem::exists(home / "a.csv"));
}

TEST_F(CloseQuoteDialogTest, CancelDuringTheFetchDoesNotWait) {
  std::atomic<bool> release{false}, ended{false};
  {
    ScriptedExport dialog(nullptr, home / "history");
    dialog.SetFetcher([&](CWendSock*, const std::string&, const std::string& path, std::string&) {
      while (!release) std::this_thread::yield();
      std::ofstream(path, std::ios::binary) << kFile;
      ended = true;
      return 0;
    });
    dialog.resize(420, 170);
    dialog.show();
    dialog.Start();
    EXPECT_TRUE(dialog.busy());
    EXPECT_FALSE(dialog.dateEdit()->isEnabled());
    // A maximum of 0 makes QProgressBar show an indeterminate bar.
    EXPECT_EQ(dialog.progressBar()->maximum(), 0);  // a busy bar while fetching
    if (const char* shots = std::getenv("PELICART_SHOTS")) {
      QApplication::processEvents();
      dialog.grab().save(QString(shots) + "/D-close-quote-dialog.png");
    }
    // Returns at once with the worker still blocked; the dialog is no longer busy and is Rejected.
    dialog.CancelWork();
    EXPECT_FALSE(dialog.busy());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    release = true;
  }
  // The fetch ends on its own after the dialog is gone; its result goes nowhere.
  ASSERT_TRUE(PumpUntil([&] { return ended.load(); }));
  // Waits for the pool so no worker outlives the test, then delivers any queued events.
  QThreadPool::globalInstance()->waitForDone();
  QApplication::processEvents();
}

TEST_F(CloseQuoteDialogTest, AClosedSessionAsksTheFrameToReconnectAndWaits) {
  feedlink::NotifyQueue queue;
  pelicart::testing::ScriptedFrame frame(&queue, false);
  // Status 2008 with a frame makes the frame ask the user; the scripted Yes starts a reconnect in
  // the frame's keeper.
  frame.answers = {QMessageBox::Yes};
  ScriptedExport dialog(&frame, home / "history");
  std::atomic<int> fetches{0};
  dialog.SetFetcher([&](CWendSock*, const std::string&, const std::string&, std::string&) {
    ++fetches;
    return 2008;
  });
  dialog.Start();
  ASSERT_TRUE(PumpUntil([&] { return frame.asked.size() == 1; }));
  // No server answers: the frame keeps trying and the dialog waits for the session, busy.
  EXPECT_TRUE(frame.keeper().Busy());
  EXPECT_TRUE(dialog.busy());
  // Cancelling the reconnect ends the dialog's wait without a new session, so the fetch is not
  // retried and the generic failure text is shown.
  frame.keeper().Cancel();
  ASSERT_TRUE(PumpUntil([&] { return !dialog.busy(); }));
  EXPECT_EQ(fetches.load(), 1);  // no session came back: nothing to fetch on
  EXPECT_EQ(dialog.told, std::vector<QString>{"下载收盘行情失败！"});
}

}  // namespace
}  // namespace pelicart::market
