// News assembled from small records: 'L' starts a text (or ends it with "999"), 'l' carries six
// bytes of it. The text goes to the news store when it ends.
#include <cstring>
#include <string>

#include "quarry/news_dir.h"
#include "state.h"
#include "zel/resolver.h"

namespace {
constexpr size_t kPiece = 6;
bool IsEnd(const unsigned char* r) { return r[2] == '9' && r[3] == '9' && r[4] == '9'; }
}  // namespace

void CZelResolver::De_L_Code(unsigned char* r) {
  zel::PendingText& pending = zel::State().pending;
  if (!IsEnd(r)) {
    if (pending.active()) return;  // a start never replaces a pending text
    size_t total = (static_cast<size_t>(r[5]) << 8) | r[6];
    if (!pending.Start(zel::PendingText::kNews, total)) return;
    std::memcpy(pending.tag, r + 2, sizeof pending.tag);
    pending.extra = r[7];
    return;
  }
  if (!pending.active()) return;
  if (!pending.active(zel::PendingText::kNews)) {  // a long text is no news: dropped
    pending.Clear();
    return;
  }
  unsigned char type = r[7];
  const char* text = reinterpret_cast<const char*>(pending.data());
  auto length = static_cast<unsigned int>(pending.size());
  intptr_t param = type;
  bool send = true;
  if (type >= 'M' && type <= 'Z') {
    CNewsDir::importFENWATitle(text, length, pending.extra);
  } else if (CNewsItem* item = CNewsDir::import(text, length)) {
    std::string key;
    item->getKey(key);
    param |= static_cast<intptr_t>(CNewsDir::getIndexAtKey(key.c_str())) << 8;
  } else {
    send = false;  // no item came of the text (no key): nothing to show
  }
  pending.Clear();
  if (send) Notify(type == '4' ? zel::kMsgNews4 : zel::kMsgNews, param);
}

void CZelResolver::De_l_Code(unsigned char* r) {
  zel::PendingText& pending = zel::State().pending;
  if (pending.active(zel::PendingText::kNews)) pending.Append(r + 2, kPiece);
}
