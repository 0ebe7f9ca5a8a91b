// VARIANT: the tagged value that automation calls take and return.
//
// Where the original interface passed the operating system's VARIANT, this small value type
// stands: empty, a 64-bit integer, a double, a UTF-8 text, an automation object (IDispatch,
// shared: the object is released in the server when the last copy goes), or an array of values
// (a two-dimensional array is an array of rows, each an array). Booleans travel as the integers
// 0 and 1; the server turns values into the types its members declare (an integer into an
// enumeration, for instance).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class IDispatch;

struct VARIANT {
  enum Kind : uint8_t { kEmpty, kInteger, kDouble, kText, kDispatch, kArray };

  Kind kind = kEmpty;
  int64_t integer = 0;                  // kInteger
  double real = 0;                      // kDouble
  std::string text;                     // kText
  std::shared_ptr<IDispatch> dispatch;  // kDispatch
  std::vector<VARIANT> array;           // kArray

  static VARIANT Integer(int64_t v) {
    VARIANT x;
    x.kind = kInteger;
    x.integer = v;
    return x;
  }
  static VARIANT Double(double v) {
    VARIANT x;
    x.kind = kDouble;
    x.real = v;
    return x;
  }
  static VARIANT Text(std::string v) {
    VARIANT x;
    x.kind = kText;
    x.text = std::move(v);
    return x;
  }
  static VARIANT Object(std::shared_ptr<IDispatch> v) {
    VARIANT x;
    x.kind = v ? kDispatch : kEmpty;
    x.dispatch = std::move(v);
    return x;
  }
  static VARIANT Array(std::vector<VARIANT> v) {
    VARIANT x;
    x.kind = kArray;
    x.array = std::move(v);
    return x;
  }
};
}  // namespace platform
