// The frame's side of the notification queue: on the GUI thread, at most 60 times a second, every
// queued record in arrival order goes to the frame's own handling and then to each view of the
// active child; each view is told once afterwards that the batch is over.
#include "feedlink/notify_queue.h"
#include "shell/child_frame.h"
#include "shell/frame_status.h"
#include "shell/main_frame.h"
#include "shell/unit_view.h"

namespace pelicart {

void CMainFrame::Drain() {
  // A question opened while handling a record runs a nested event loop; the records that arrive
  // meanwhile wait for this batch to finish, so every view still sees them in order.
  if (!queue_ || draining_) return;
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(draining_);
  // The buffer is handed back and forth with the queue, so neither side allocates in the steady
  // state.
  if (!queue_->DrainInto(notes_)) return;
  const std::vector<feedlink::Note>& notes = notes_;
  status_->Arrived(static_cast<int>(notes.size()));
  for (const feedlink::Note& note : notes) {
    HandleNote(note.code, note.param, note.record.data(), note.record.size());
    if (closing_) return;
    // The active child may change while a question is open: look it up for each record.
    if (CChildFrame* child = activeChild())
      for (CUnitView* view : child->Views()) view->OnNotify(note);
  }
  if (CChildFrame* child = activeChild())
    for (CUnitView* view : child->Views()) view->OnNotesDrained();
  emit notesDrained(static_cast<int>(notes.size()));
}

}  // namespace pelicart
