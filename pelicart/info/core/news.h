// Real-time news: the rows of the market data store, their title lines, and the body of a row,
// fetched from the gateway (NEWSCONTENT) when the store does not hold it yet. The body is written
// to an HTML file that the content view shows; a failed fetch writes an error page instead.
#pragma once
#include <functional>
#include <string>

#include "info/core/gwy_catalogue.h"

namespace pelicart::info {
// What the views read of a news store; RealTimeNews() reads the market data store.
class NewsStore {
 public:
  virtual ~NewsStore() = default;
  virtual int count() const = 0;
  virtual std::string source(int row) const = 0;
  virtual std::string key(int row) const = 0;
  virtual std::string head(int row) const = 0;
  virtual bool time(int row, int& hour, int& minute, int& second) const = 0;
  virtual std::string content(int row) const = 0;  // "" when not held
};
const NewsStore& RealTimeNews();

// "<source letter><key>" and the two column lines: "<tag> HH:MM:SS" and "<tag> <headline>".
std::string NewsTag(const NewsStore& store, int row);
std::string NewsTimeLine(const NewsStore& store, int row);
std::string NewsHeadLine(const NewsStore& store, int row);

// Message 776's parameter: the news type letter in the low byte, the row above it (0xFFFFFF none).
struct NewsNotice {
  char type = 0;
  int row = -1;  // -1: none
};
NewsNotice DecodeNewsNotice(long long param);

// An HTML page showing `message` (UTF-8).
std::string NewsErrorPage(std::string_view message);

// The gateway's news request through the site loop: `target` is "" for the real-time store or a
// stock's news table. Returns the final status (-1 without any site). Logged under the tag.
using NewsQuery = std::function<int(const GwyRequest& request, const std::string& target)>;
int QueryGatewayNews(const GwyRequest& request, const std::string& target);

// The body of `row`: from the store, else fetched through `query` and read again; on a failure
// (or a fetch that left it empty) the error page with `errorText`. *fetched tells whether a
// request went out.
std::string NewsBody(const NewsStore& store, int row, const NewsQuery& query, std::string_view errorText,
                     bool* fetched = nullptr);

// Writes the page to `path` (replacing it); false when the file cannot be written.
bool WriteNewsFile(const std::string& path, std::string_view page);
}  // namespace pelicart::info
