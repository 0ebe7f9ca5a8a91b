// The automation helper process and the line exchange with it (see platform/dispatch.h).
// A reader thread takes the helper's output apart; calls wait for their answer by id.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "automation_json.h"
#include "platform/dispatch.h"

namespace platform {
class AutomationLink : public std::enable_shared_from_this<AutomationLink> {
 public:
  AutomationLink() = default;
  // Stops the helper: end of its input, then (after a grace time) SIGTERM and SIGKILL.
  ~AutomationLink();
  AutomationLink(const AutomationLink&) = delete;
  AutomationLink& operator=(const AutomationLink&) = delete;

  static HRESULT Start(const AutomationOptions& options, std::shared_ptr<AutomationLink>* link, int64_t* rootId);

  HRESULT Call(int64_t object, const std::string& name, int kind, const std::vector<VARIANT>& args, VARIANT* result);
  void Release(int64_t object);
  bool Alive() const { return !helperGone_.load() && !officeGone_.load(); }

 private:
  HRESULT Spawn(const std::vector<std::string>& command);
  HRESULT AwaitReady(int seconds, int64_t* rootId);
  void ReadLoop();
  void Handle(automation_json::Message&& m);
  bool Send(const std::string& line);
  void Stop();
  bool WaitExit(int milliseconds);

  int fd_ = -1;
  pid_t pid_ = -1;
  int callSeconds_ = 30;
  size_t maxLine_ = automation_json::kMaxLine;
  std::thread reader_;

  std::mutex sendMutex_;
  std::mutex m_;
  std::condition_variable cv_;
  int64_t nextId_ = 1;
  std::map<int64_t, automation_json::Message> replies_;  // answers of calls in progress
  std::map<int64_t, bool> waiting_;                        // ids of calls in progress
  bool ready_ = false, failed_ = false;
  int64_t rootId_ = 0;
  std::string profile_;  // the office's profile folder, removed at the end if the helper did not
  std::atomic<bool> helperGone_{false};  // end of its output, a broken stream or a call that timed out
  std::atomic<bool> officeGone_{false};
};
}  // namespace platform
