// Helpers of the frame and workspace widget tests: a fresh application home per test, a frame
// whose questions are answered from a script, and a unit view that records what it is told.
#pragma once
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "feedlink/notify_queue.h"
#include "shell/main_frame.h"
#include "shell/unit_view.h"

namespace pelicart::testing {

class TempHome {
 public:
  TempHome() {
    char pattern[] = "/tmp/pelicart_home_XXXXXX";
    dir_ = ::mkdtemp(pattern);
    std::filesystem::create_directories(dir_ + "/Config");
    ::setenv("PELICART_HOME", dir_.c_str(), 1);
  }
  ~TempHome() { std::filesystem::remove_all(dir_); }
  std::string Config(const std::string& name) const { return dir_ + "/Config/" + name; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// Waits (processing events) until the condition holds or 20 s passed.
inline bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

class ScriptedFrame : public CMainFrame {
 public:
  using CMainFrame::CMainFrame;
  struct Question {
    QString title, text;
  };
  std::vector<Question> asked;
  std::deque<int> answers;  // popped per question; empty: the default button
  std::vector<QString> told;

 protected:
  int Ask(int, const QString& title, const QString& text, int, int defaultButton) override {
    asked.push_back({title, text});
    if (answers.empty()) return defaultButton;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void Tell(const QString&, const QString& text) override { told.push_back(text); }
};

// A view that records every record code, batch end, report and view command it receives.
class RecordingView : public CUnitView {
 public:
  explicit RecordingView(int kind, QWidget* parent) : CUnitView(kind, parent) {}
  void OnNotify(const feedlink::Note& note) override { events.push_back("n" + std::to_string(note.code)); }
  void OnNotesDrained() override { events.push_back("drained"); }
  void OnReport(const tagREPORTMSG&) override { events.push_back("report"); }
  void OnViewCommand(int code, const QVariant& arg) override {
    events.push_back("cmd" + std::to_string(code) + ":" + arg.toString().toStdString());
  }
  std::vector<std::string> events;
};

}  // namespace pelicart::testing
