// The line protocol between this process and the automation helper: one JSON object a line.
//
// Reading is bounded: a line longer than the limit ends the stream (it cannot be resynchronised),
// nesting deeper than kMaxDepth is refused before the parser sees it, and a line that is not one
// of the known messages is reported as broken (the reader skips it).
#pragma once
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dispatch.h"
#include "platform/variant.h"

namespace platform::automation_json {
inline constexpr size_t kMaxLine = 64u << 20;
inline constexpr int kMaxDepth = 16;

// Cuts a byte stream into lines (without their '\n').
class LineSplitter {
 public:
  explicit LineSplitter(size_t maxLine = kMaxLine) : maxLine_(maxLine) {}
  // Appends bytes and moves the complete lines to out. False once a line has exceeded the limit;
  // from then on nothing more is taken.
  bool Feed(std::string_view bytes, std::vector<std::string>& out);

 private:
  size_t maxLine_;
  std::string partial_;
  bool overflow_ = false;
};

struct Message {
  enum Type { kBroken, kReply, kReady, kFailed, kExited, kOther };
  Type type = kBroken;
  int64_t id = 0;          // kReply: the request's id; kReady: the root object's id
  HRESULT hr = S_OK;       // kReply
  std::string text;        // kReply: the error text; kFailed: why; kReady: the profile folder
  nlohmann::json result;   // kReply
};

// Never throws.
Message ParseLine(std::string_view line);

// True when the brackets of a JSON text nest at most maxDepth deep (strings are skipped).
bool DepthWithin(std::string_view text, int maxDepth);

// A result into a value; objects ({"obj":N}) are made with makeObject. False for a form that
// has no value (then *out is empty).
bool ToVariant(const nlohmann::json& value, const std::function<std::shared_ptr<IDispatch>(int64_t)>& makeObject,
               VARIANT* out, int depth = 0);

// The request line of a call (with its '\n'). Objects among the arguments must belong to link;
// E_INVALIDARG otherwise, or for nesting deeper than kMaxDepth.
HRESULT EncodeInvoke(int64_t id, int64_t object, const std::string& name, int kind, const std::vector<VARIANT>& args,
                     const AutomationLink* link, std::string* line);
std::string EncodeRelease(int64_t object);
}  // namespace platform::automation_json
