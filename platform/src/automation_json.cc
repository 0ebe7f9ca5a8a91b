/*
 * Builds and reads the helper's line protocol with nlohmann::json: LineSplitter cuts the stream
 * into lines, ParseLine makes each one a Message, ToVariant turns a reply's result into a VARIANT,
 * and EncodeInvoke and EncodeRelease build request lines. Nesting is bounded twice: in the raw
 * text before parsing, and by the depth argument of the recursive converters.
 */
#include "automation_json.h"

#include <limits>

namespace platform::automation_json {
using nlohmann::json;

// Complete lines leave before an overflow is noticed: with partial_ "ab" and bytes "c\nde", out
// gains "abc" and partial_ keeps "de". The limit counts a line without its '\n'; once a line
// passes it, every call returns false.
bool LineSplitter::Feed(std::string_view bytes, std::vector<std::string>& out) {
  while (!overflow_ && !bytes.empty()) {
    const size_t end = bytes.find('\n');
    const size_t take = end == std::string_view::npos ? bytes.size() : end;
    if (partial_.size() + take > maxLine_) {
      overflow_ = true;
      partial_.clear();
      partial_.shrink_to_fit();
      break;
    }
    partial_.append(bytes.substr(0, take));
    if (end == std::string_view::npos) break;
    out.push_back(std::move(partial_));
    partial_.clear();
    bytes.remove_prefix(end + 1);
  }
  return !overflow_;
}

// Brackets inside strings are skipped, and escapes are tracked so that \" does not end a string;
// "[[1]]" reaches depth 2.
bool DepthWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

namespace {
// Unsigned values above INT64_MAX are refused, and so is 3.0, which the parser holds as a floating
// number.
bool Int64(const json& v, int64_t* out) {
  if (v.is_number_integer() && !v.is_number_unsigned()) {
    *out = v.get<int64_t>();
    return true;
  }
  if (v.is_number_unsigned() && v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    *out = static_cast<int64_t>(v.get<uint64_t>());
    return true;
  }
  return false;
}

// A reference has exactly one key, obj, with a positive id; {"obj":0} or an extra key makes it no
// reference.
bool ObjectId(const json& v, int64_t* out) {
  if (!v.is_object() || v.size() != 1 || !v.contains("obj")) return false;
  return Int64(v["obj"], out) && *out > 0;
}

std::string Text(const json& v, const char* key) {
  auto it = v.find(key);
  return it != v.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A failure clears *ok but still returns a value, so the caller checks *ok once after the whole
// walk; an object of another link is refused.
json FromVariant(const VARIANT& v, const AutomationLink* link, int depth, bool* ok) {
  if (depth > kMaxDepth) {
    *ok = false;
    return nullptr;
  }
  switch (v.kind) {
    case VARIANT::kEmpty:
      return nullptr;
    case VARIANT::kInteger:
      return v.integer;
    case VARIANT::kDouble:
      return v.real;
    case VARIANT::kText:
      return v.text;
    case VARIANT::kDispatch:
      if (!v.dispatch || v.dispatch->link() != link) {
        *ok = false;
        return nullptr;
      }
      return json{{"obj", v.dispatch->id()}};
    case VARIANT::kArray: {
      json a = json::array();
      for (const VARIANT& e : v.array) a.push_back(FromVariant(e, link, depth + 1, ok));
      return a;
    }
  }
  *ok = false;
  return nullptr;
}

// Invalid UTF-8 in a text is replaced rather than making dump throw.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace) + "\n"; }
}  // namespace

Message ParseLine(std::string_view line) {
  Message m;
  // Four levels of slack leave room for the message object around a result; ToVariant bounds the
  // result itself.
  if (!DepthWithin(line, kMaxDepth + 4)) return m;
  json j = json::parse(line.begin(), line.end(), nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) return m;
  // An "event" key decides the kind whatever else the line holds; a ready event without a valid
  // root reference stays kBroken.
  if (auto ev = j.find("event"); ev != j.end()) {
    if (!ev->is_string()) return m;
    const std::string name = ev->get<std::string>();
    if (name == "ready") {
      auto root = j.find("root");
      if (root == j.end() || !ObjectId(*root, &m.id)) return m;
      m.type = Message::kReady;
      m.text = Text(j, "profile");
    } else if (name == "failed") {
      m.type = Message::kFailed;
      m.text = Text(j, "error");
    } else if (name == "exited") {
      m.type = Message::kExited;
    } else {
      m.type = Message::kOther;
    }
    return m;
  }
  auto id = j.find("id");
  auto hr = j.find("hr");
  int64_t hrValue = 0;
  if (id == j.end() || hr == j.end() || !Int64(*id, &m.id) || !Int64(*hr, &hrValue)) return m;
  // An hr outside 32 bits makes the line kBroken instead of a truncated HRESULT.
  if (hrValue < std::numeric_limits<int32_t>::min() || hrValue > std::numeric_limits<int32_t>::max()) return m;
  m.type = Message::kReply;
  m.hr = static_cast<HRESULT>(hrValue);
  m.text = Text(j, "error");
  if (auto r = j.find("result"); r != j.end()) m.result = std::move(*r);
  return m;
}

// Because *out is cleared first, a failure deep inside an array still leaves it empty. Booleans
// become 0 or 1; a JSON object that is not a reference has no value.
bool ToVariant(const json& value, const std::function<std::shared_ptr<IDispatch>(int64_t)>& makeObject, VARIANT* out,
               int depth) {
  *out = VARIANT();
  if (depth > kMaxDepth) return false;
  int64_t n = 0;
  if (value.is_null()) return true;
  if (value.is_boolean()) {
    *out = VARIANT::Integer(value.get<bool>() ? 1 : 0);
    return true;
  }
  if (Int64(value, &n)) {
    *out = VARIANT::Integer(n);
    return true;
  }
  if (value.is_number()) {
    *out = VARIANT::Double(value.get<double>());
    return true;
  }
  if (value.is_string()) {
    *out = VARIANT::Text(value.get<std::string>());
    return true;
  }
  if (value.is_array()) {
    std::vector<VARIANT> items(value.size());
    for (size_t i = 0; i < value.size(); ++i)
      if (!ToVariant(value[i], makeObject, &items[i], depth + 1)) return false;
    *out = VARIANT::Array(std::move(items));
    return true;
  }
  if (ObjectId(value, &n)) {
    *out = VARIANT::Object(makeObject(n));
    return true;
  }
  return false;
}

HRESULT EncodeInvoke(int64_t id, int64_t object, const std::string& name, int kind, const std::vector<VARIANT>& args,
                     const AutomationLink* link, std::string* line) {
  bool ok = true;
  json a = json::array();
  for (const VARIANT& v : args) a.push_back(FromVariant(v, link, 0, &ok));
  // Nothing reaches *line when any argument failed to convert.
  if (!ok) return E_INVALIDARG;
  *line = Dump(json{{"id", id}, {"op", "invoke"}, {"obj", object}, {"name", name}, {"kind", kind}, {"args", a}});
  return S_OK;
}

std::string EncodeRelease(int64_t object) { return Dump(json{{"op", "release"}, {"obj", object}}); }
}  // namespace platform::automation_json
