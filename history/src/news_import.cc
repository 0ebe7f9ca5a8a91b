// Importing news items: into the market data store's news directory, or filed into the news
// files of the stocks they name.
//
// Filing keeps one stock's news set open across calls (a reply may come in several chunks): an
// item for another stock, or another directory, saves the open set and opens the other file. The
// open set is also saved at the end of every call, so nothing imported is lost when the final
// call never comes; the last-block flag then closes it.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "history/history.h"
#include "history_core/history_file.h"
#include "quarry/news_dir.h"
#include "quarry/news_file.h"
#include "rivez/results.h"

namespace {

constexpr int kBadArgument = static_cast<int>(rivez::kErrBadArgument);

struct OpenNewsFile {
  std::string path;  // empty: none open
  quarry::NewsSet set;
  bool dirty = false;
  int refused = 0;  // the file is no news file this version reads: it is left alone
};

std::mutex& ImportLock() {
  static std::mutex m;
  return m;
}
OpenNewsFile& Open() {
  static OpenNewsFile* f = new OpenNewsFile();
  return *f;
}

int Save(OpenNewsFile& f) {
  if (f.path.empty() || !f.dirty) return 0;
  int rc = quarry::SaveNewsFile(f.path, f.set);
  if (rc == 0) f.dirty = false;
  return rc;
}

void Close(OpenNewsFile& f) {
  f.path.clear();
  f.set = quarry::NewsSet{};
  f.dirty = false;
  f.refused = 0;
}

// Opens the news file at path, saving the one open before when it is another.
int Switch(OpenNewsFile& f, const std::string& path) {
  if (f.path == path) return 0;
  int rc = Save(f);
  Close(f);
  f.path = path;
  // A missing file starts empty and a truncated one keeps its complete items; any other file
  // (not a news file, a later version) is not overwritten.
  int loaded = quarry::LoadNewsFile(path, &f.set);
  if (loaded != 0 && loaded != ENOENT && loaded != 38) f.refused = loaded;
  return rc;
}

// The bytes of an item after its third line end: the content, kept as sent.
std::string RawContent(std::string_view item) {
  size_t pos = 0;
  for (int line = 0; line < 3; ++line) {
    pos = item.find('\n', pos);
    if (pos == std::string_view::npos) return {};
    ++pos;
  }
  return std::string(item.substr(pos));
}

// Files one text item into the news file of the stock its first line names.
int FileItem(OpenNewsFile& f, std::string_view item, const std::string& dir) {
  quarry::NewsBlock block = quarry::ParseNewsBlock(item.data(), item.size());
  if (!block.hasKey || block.stocks.empty()) return 0;  // names no stock: nowhere to file it
  std::string path = history_core::HistoryPath(dir, block.stocks.front(), ".news");
  if (path.empty()) return 0;
  int rc = Switch(f, path);
  if (f.refused != 0) return f.refused;
  block.stocks.resize(1);
  block.content = RawContent(item);
  block.hasContent = !block.content.empty();
  if (quarry::ApplyNewsBlock(f.set, block) >= 0) f.dirty = true;
  return rc;
}

}  // namespace

extern "C" int hisImportStockNews(const void* data, uint32_t length, uint32_t itemSize, const char* dir, int last) {
  if (data == nullptr && length > 0) return kBadArgument;
  if (itemSize == 0) itemSize = length;  // the whole data is one item
  const char* bytes = static_cast<const char*>(data);
  std::lock_guard<std::mutex> lock(ImportLock());
  OpenNewsFile& f = Open();
  int rc = 0;
  for (uint32_t at = 0; at < length; at += std::min(itemSize, length - at)) {
    // An item is its bytes up to the first NUL (records may be padded).
    uint32_t size = std::min(itemSize, length - at);
    std::string_view item(bytes + at, strnlen(bytes + at, size));
    if (dir == nullptr || dir[0] == '\0') {
      CNewsDir::import(item.data(), static_cast<unsigned int>(item.size()));
    } else {
      int r = FileItem(f, item, dir);
      if (rc == 0) rc = r;
    }
  }
  int saved = Save(f);
  if (rc == 0) rc = saved;
  if (last) Close(f);
  return rc;
}
