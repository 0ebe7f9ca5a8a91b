/*
 * Turns each notifier call into a Note, copying the bytes of records that live only during the
 * call, and appends it under the lock to pending_. Drain and DrainInto swap pending_ out whole.
 * pendingBytes_ counts only the copied record bytes and returns to zero at each drain or collapse.
 */
#include "feedlink/notify_queue.h"

#include <atomic>
#include <cstring>
#include <utility>

#include "zel/frames.h"

namespace feedlink {
namespace {
// Atomic, so Notifier on the reader thread sees Install and Uninstall made on another thread
// without a lock.
std::atomic<NotifyQueue*> installed{nullptr};
}  // namespace

bool CarriesRecord(uint16_t code) {
  return code == zel::kMsgAlert || code == zel::kMsgPFrame || code == zel::kMsgLongText;
}

size_t RecordSize(uint16_t code, intptr_t param) {
  if (param == 0) return 0;
  switch (code) {
    case zel::kMsgAlert: return zel::alert::kSize;
    case zel::kMsgPFrame: return zel::pframe::kSize;
    case zel::kMsgLongText: {
      uint32_t length = 0;  // host order in the block's header
      // Read with memcpy because the field need not be aligned. A stated length of 5 gives
      // kHeaderSize + 5 bytes.
      std::memcpy(&length, reinterpret_cast<const unsigned char*>(param) + zel::longtext::kLength, sizeof length);
      return zel::longtext::kHeaderSize + length;
    }
    default: return 0;
  }
}

void NotifyQueue::Push(const tagZELNOTIFYMSG& message) {
  Note note;
  note.code = message.wMsgCode;
  if (CarriesRecord(note.code)) {
    // The record lives in the resolver's memory only during this call: copy it now, outside the
    // queue's lock.
    const size_t size = RecordSize(note.code, message.lParam);
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.lParam);
    if (size) note.record.assign(bytes, bytes + size);
  } else {
    note.param = message.lParam;
  }
  std::function<void()> lost, pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // On overflow the reload message goes first and this note follows it, so the counts start
    // again from these two.
    if (pending_.size() >= limit_ || pendingBytes_ + note.record.size() > recordLimit_) {
      pending_.clear();
      pendingBytes_ = 0;
      pending_.emplace_back(zel::kMsgQuotesLoaded, 0);
    }
    // The signal fires only when the queue goes from empty to not empty; a collapse leaves the
    // queue non-empty and signals nothing.
    if (pending_.empty()) pending = onPending_;
    pendingBytes_ += note.record.size();
    if (note.code == zel::kMsgDisconnect) lost = onLost_;
    pending_.push_back(std::move(note));
  }
  // The callbacks are copied under the lock but called after it is released.
  if (pending) pending();
  if (lost) lost();
}

std::vector<Note> NotifyQueue::Drain() {
  std::vector<Note> out;
  DrainInto(out);
  return out;
}

bool NotifyQueue::DrainInto(std::vector<Note>& out) {
  out.clear();
  std::lock_guard<std::mutex> lock(mutex_);
  // Swapping hands over the whole queue and gives pending_ the caller's emptied buffer with its
  // capacity.
  out.swap(pending_);
  pendingBytes_ = 0;
  return !out.empty();
}

void NotifyQueue::OnLinkLost(std::function<void()> callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  onLost_ = std::move(callback);
}

void NotifyQueue::OnPending(std::function<void()> callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  onPending_ = std::move(callback);
}

void NotifyQueue::Notifier(tagZELNOTIFYMSG* message) {
  NotifyQueue* queue = installed.load();
  if (queue && message) queue->Push(*message);
}

void NotifyQueue::Install(NotifyQueue* queue) { installed.store(queue); }
void NotifyQueue::Uninstall() { installed.store(nullptr); }

}  // namespace feedlink
