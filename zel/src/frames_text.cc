// Long texts carried by big frames, in two forms: 'C'/'R' start (or end) a block that 'c'/'r'
// frames fill 21 bytes at a time; 'E'/'F' start or end one that 'e'/'f' fill 18 bytes at a time.
// The block is a 26-byte header (zel/frames.h) and the text; it shares the pending text with the
// news records, one at a time, and an end marker drops a pending news text without handing it on.
#include <cstring>
#include <iterator>

#include "bframe.h"
#include "state.h"
#include "rivez/coding.h"
#include "zel/frames.h"
#include "zel/resolver.h"

namespace {
constexpr size_t kHeader = zel::longtext::kHeaderSize;

struct Copy {
  size_t to, from, size;
};

// Starts a block of length + 26 bytes with the header fields copied from the frame.
bool StartBlock(const unsigned char* b, unsigned length, const Copy* copies, size_t n, unsigned char form) {
  zel::PendingText& pending = zel::State().pending;
  if (!pending.Start(zel::PendingText::kLongText, kHeader + length, kHeader)) return false;
  unsigned char* block = pending.data();
  for (size_t i = 0; i < n; ++i) std::memcpy(block + copies[i].to, b + copies[i].from, copies[i].size);
  block[zel::longtext::kLetter] = b[0];
  block[zel::longtext::kLetter + 1] = form;
  rivez::StoreHost32(block + zel::longtext::kLength, length);
  return true;
}
}  // namespace

void CZelResolver::DeBig_C_Code(_bframe* frame) {
  const unsigned char* b = frame->b;
  zel::PendingText& pending = zel::State().pending;
  if (pending.active()) {  // the next start frame ends the text before it
    // A pending news text has no long-text header: it is dropped, not handed over.
    if (pending.active(zel::PendingText::kLongText))
      Notify(zel::kMsgLongText, reinterpret_cast<intptr_t>(pending.data()));
    pending.Clear();
    return;
  }
  unsigned length = (static_cast<unsigned>(b[16]) << 8) | b[17];
  if (length == 0) return;
  static constexpr Copy kCopies[] = {{0, 1, 4}, {8, 5, 4}, {12, 9, 2}, {14, 11, 1}, {16, 12, 2}, {18, 14, 1}};
  StartBlock(b, length, kCopies, std::size(kCopies), b[15]);
}

void CZelResolver::DeBig_c_Code(_bframe* frame) {
  zel::PendingText& pending = zel::State().pending;
  if (pending.active(zel::PendingText::kLongText)) pending.Append(frame->b + 15, 21);
}

void CZelResolver::DeBig_E_Code(_bframe* frame) {
  const unsigned char* b = frame->b;
  zel::PendingText& pending = zel::State().pending;
  if (b[18] == '9') {
    if (pending.active(zel::PendingText::kLongText))
      Notify(zel::kMsgLongText, reinterpret_cast<intptr_t>(pending.data()));
    pending.Clear();
    return;
  }
  if (b[18] != '0' && b[18] != '1') return;
  if (pending.active()) return;  // a start never replaces a pending text
  unsigned length = (static_cast<unsigned>(b[19]) << 8) | b[20];
  if (length == 0) return;
  static constexpr Copy kCopies[] = {{0, 1, 4},  {4, 5, 2},   {6, 7, 1},  {8, 8, 4},
                                     {12, 12, 2}, {14, 14, 1}, {16, 15, 2}, {18, 17, 1}};
  StartBlock(b, length, kCopies, std::size(kCopies), b[18]);
}

void CZelResolver::DeBig_e_Code(_bframe* frame) {
  zel::PendingText& pending = zel::State().pending;
  if (pending.active(zel::PendingText::kLongText)) pending.Append(frame->b + 18, 18);
}
