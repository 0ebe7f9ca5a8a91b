// The news directory's data inside the library, shared by the directory class and the news file.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "quarry/news_dir.h"
#include "quarry/news_file.h"
#include "str_map.h"

namespace quarry::news {
using DateTime = std::array<unsigned short, 6>;

struct StockNews {
  std::vector<CNewsItem*> items;  // link order
  TextMap<CNewsItem*> byKey;
};

struct NewsDirData {
  std::shared_mutex lock;
  std::vector<std::unique_ptr<CNewsItem>> rows;
  TextMap<size_t> rowByKey;
  std::map<DateTime, CNewsItem*> byDT;
  std::map<const CNewsItem*, DateTime> filedAt;  // the date-time each item is filed under
  TextMap<StockNews> byStock;
  std::vector<std::string> stockOrder;  // codes in order of their first link
  std::string teacherType, memberLevel, title, url;

  // Write-lock held by the caller for all of these.
  void Clear();
  CNewsItem* FindOrAdd(const std::string& key);
  void Refile(CNewsItem* item);  // after its date-time changed
  void Link(const std::string& stock, CNewsItem* item);
};

NewsDirData& Dir();
}  // namespace quarry::news
