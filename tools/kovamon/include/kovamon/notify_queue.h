// The hand-over of notifier messages from the feed's reader thread to the screen's thread.
//
// The resolver calls the notifier on the reader thread once per change; the notifier must not
// make it wait for painting. Push copies the message (code and parameter; parameters that point
// to resolver memory are dropped, since the monitor reads no records) and returns at once. The
// screen's thread takes everything queued, in arrival order, with Drain.
//
// A screen that stops draining (a suspended terminal) must not make the queue grow without end:
// past `limit` messages the queue keeps a single "full quotes loaded" message instead of what it
// held, on which the table reads every row again, so nothing shown is lost.
//
// One queue is the target of the process-wide notifier (Install / Uninstall), because the
// session API accepts a plain function.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "zel/notify.h"

namespace kovamon {

struct Note {
  uint16_t code = 0;
  intptr_t param = 0;
};

class NotifyQueue {
 public:
  explicit NotifyQueue(size_t limit = size_t{1} << 20) : limit_(limit) {}
  void Push(const tagZELNOTIFYMSG& message);
  // Every message queued since the last drain, oldest first.
  std::vector<Note> Drain();
  // Called (on the reader thread, after queuing) for message 3, the lost feed.
  void OnLinkLost(std::function<void()> callback);

  // The notifier to attach with KovaAttachZelNotifier; forwards to the installed queue.
  static void Notifier(tagZELNOTIFYMSG* message);
  static void Install(NotifyQueue* queue);
  static void Uninstall();

 private:
  size_t limit_;
  std::mutex mutex_;
  std::vector<Note> pending_;
  std::function<void()> onLost_;
};

}  // namespace kovamon
