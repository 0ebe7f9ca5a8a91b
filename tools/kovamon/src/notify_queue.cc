/*
 * Hands notifier messages from the thread that calls the notifier to a consumer, through a
 * mutex-guarded list that Drain takes whole. The static Notifier forwards each message to
 * whichever queue Install last stored in an atomic pointer, and drops the message when no queue is
 * installed. Push zeroes parameters that point into short-lived records and runs the OnLinkLost
 * callback on a disconnect.
 */
#include "kovamon/notify_queue.h"

#include <atomic>

namespace kovamon {
namespace {
std::atomic<NotifyQueue*> installed{nullptr};

// Codes whose parameter points to a record in the resolver's memory (valid only during the call).
bool PointsToRecord(uint16_t code) {
  return code == zel::kMsgAlert || code == zel::kMsgPFrame || code == zel::kMsgLongText;
}
}  // namespace

void NotifyQueue::Push(const tagZELNOTIFYMSG& message) {
  Note note;
  note.code = message.wMsgCode;
  note.param = PointsToRecord(note.code) ? 0 : message.lParam;
  std::function<void()> lost;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Once the list is full it collapses into a single kMsgQuotesLoaded note, so the older updates
    // are covered by a full re-read.
    if (pending_.size() >= limit_) {
      pending_.clear();
      pending_.push_back(Note{zel::kMsgQuotesLoaded, 0});
    }
    pending_.push_back(note);
    if (note.code == zel::kMsgDisconnect) lost = onLost_;
  }
  // This runs after the lock is released, so the callback can call OnLinkLost or Drain without
  // blocking on the non-recursive mutex.
  if (lost) lost();
}

std::vector<Note> NotifyQueue::Drain() {
  std::vector<Note> out;
  std::lock_guard<std::mutex> lock(mutex_);
  out.swap(pending_);
  return out;
}

void NotifyQueue::OnLinkLost(std::function<void()> callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  onLost_ = std::move(callback);
}

void NotifyQueue::Notifier(tagZELNOTIFYMSG* message) {
  NotifyQueue* queue = installed.load();
  if (queue && message) queue->Push(*message);
}

void NotifyQueue::Install(NotifyQueue* queue) { installed.store(queue); }
void NotifyQueue::Uninstall() { installed.store(nullptr); }

}  // namespace kovamon
