// The hand-over of notifier messages from the feed's reader thread to a user interface's thread.
//
// The resolver calls the notifier on the reader thread once per change; the notifier must not
// make it wait for painting. Push copies the message and returns at once; the interface's thread
// takes everything queued, in arrival order, with Drain, and hands each Note to every view.
//
// A Note holds the code and the parameter. For the codes whose parameter points to a record in
// the resolver's memory, valid only during the notifier call (304 the large-order alert, 305,
// 1280 the long-text block; zel/frames.h), the Note owns a copy of the record's bytes instead
// and its parameter is 0. A long-text block is copied with its header and its whole text.
//
// An interface that stops draining (a suspended terminal, a blocked window) must not make the
// queue grow without end: past `limit` messages, or past `recordBytes` bytes of copied records,
// the queue drops what it held and keeps a single "full quotes loaded" message (1) in its place,
// on which a view reads every row again. Quote values are thus never lost; alert records and
// texts dropped that way are.
//
// One queue is the target of the process-wide notifier (Install / Uninstall), because the
// session API accepts a plain function.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "zel/notify.h"

namespace feedlink {

struct Note {
  Note() = default;
  Note(uint16_t code, intptr_t param, std::vector<unsigned char> record = {})
      : code(code), param(param), record(std::move(record)) {}

  uint16_t code = 0;
  intptr_t param = 0;                // as received; 0 for the codes that carry a record
  std::vector<unsigned char> record;  // the record's bytes for those codes, else empty

  bool hasRecord() const { return !record.empty(); }
};

// True for the codes whose parameter points to a record the resolver owns.
bool CarriesRecord(uint16_t code);
// The size of the record `param` points to for such a code (a long-text block: its header plus
// the text length it states); 0 for other codes or a null pointer.
size_t RecordSize(uint16_t code, intptr_t param);

class NotifyQueue {
 public:
  explicit NotifyQueue(size_t limit = size_t{1} << 20, size_t recordBytes = size_t{64} << 20)
      : limit_(limit), recordLimit_(recordBytes) {}
  NotifyQueue(const NotifyQueue&) = delete;
  NotifyQueue& operator=(const NotifyQueue&) = delete;

  void Push(const tagZELNOTIFYMSG& message);
  // Every message queued since the last drain, oldest first.
  std::vector<Note> Drain();
  // The same into `out` (cleared first), so that a caller draining many times a second can reuse
  // its buffer. True when anything was taken.
  bool DrainInto(std::vector<Note>& out);

  // Called (on the reader thread, after queuing) for message 3, the lost feed.
  void OnLinkLost(std::function<void()> callback);
  // Called (on the pushing thread, after queuing) when a message arrives at an empty queue, so
  // that an interface can schedule one drain on its own thread instead of polling. It must not
  // call back into the queue's Push.
  void OnPending(std::function<void()> callback);

  // The notifier to attach with KovaAttachZelNotifier; forwards to the installed queue.
  static void Notifier(tagZELNOTIFYMSG* message);
  static void Install(NotifyQueue* queue);
  static void Uninstall();

 private:
  size_t limit_;
  size_t recordLimit_;
  std::mutex mutex_;
  std::vector<Note> pending_;
  size_t pendingBytes_ = 0;
  std::function<void()> onLost_;
  std::function<void()> onPending_;
};

}  // namespace feedlink
