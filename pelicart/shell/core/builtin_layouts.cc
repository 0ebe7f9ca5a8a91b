#include "shell/core/builtin_layouts.h"

#include "shell/core/layout_table.h"
#include "shell/core/unit_kinds.h"

namespace pelicart {
namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 860;
using Node = std::unique_ptr<TemplateNode>;

// A layout is built top-down: each split hands its children their share of its size.
struct Size {
  int w, h;
};

using Builder = Node (*)(Size);

Node Unit(int kind, Size s) { return MakeUnit(kind, s.w, s.h); }

// Two columns, the first `percent` of the width.
template <typename A, typename B>
Node Cols(Size s, int percent, A a, B b) {
  int w1 = s.w * percent / 100;
  return MakeSplit(kVertSplit, s.w, s.h, a(Size{w1, s.h}), b(Size{s.w - w1, s.h}));
}
// Two rows, the first `percent` of the height.
template <typename A, typename B>
Node Rows(Size s, int percent, A a, B b) {
  int h1 = s.h * percent / 100;
  return MakeSplit(kHoriSplit, s.w, s.h, a(Size{s.w, h1}), b(Size{s.w, s.h - h1}));
}
auto U(int kind) {
  return [kind](Size s) { return Unit(kind, s); };
}

Node Build(int layout, Size s) {
  switch (layout) {
    case 1:  // quote list
      return Unit(kUnitStockField, s);
    case 2:  // one stock: trend chart, detail and match list
      return Cols(s, 72, U(kUnitStockInfo), [](Size r) {
        return Rows(r, 55, U(kUnitStockDetail), U(kUnitStockMatch));
      });
    case kLayoutMarketTrend:  // market trend, index detail and large-volume alert
      return Cols(s, 72, U(kUnitPlateInfo), [](Size r) {
        return Rows(r, 50, U(kUnitPlateDetail), U(kUnitLargeVolume));
      });
    case 4:  // technical analysis and detail
      return Cols(s, 78, U(kUnitTechAnalyze), U(kUnitStockDetail));
    case 5:  // news titles over their content
      return Rows(s, 40, U(kUnitNewsTitle), U(kUnitNewsContent));
    case 10:
      return Rows(s, 55, U(kUnitStockField), [](Size r) {
        return Cols(r, 70, U(kUnitStockInfo), U(kUnitStockDetail));
      });
    case 11:
      return Cols(s, 60, U(kUnitStockField), [](Size r) {
        return Rows(r, 55, U(kUnitStockMinute), U(kUnitStockOptm));
      });
    case 12:
      return Rows(s, 65, [](Size r) { return Cols(r, 65, U(kUnitStockField), U(kUnitExchangeSort)); },
                  U(kUnitLargeVolume));
    case 13:
      return Cols(s, 75, U(kUnitTechAnalyze), [](Size r) {
        return Rows(r, 50, U(kUnitStockDetail), U(kUnitStockTape));
      });
    case 14:
      return Rows(s, 50, [](Size r) { return Cols(r, 50, U(kUnitPlateInfo), U(kUnitStockInfo)); },
                  U(kUnitStockField));
    case kLayoutDesign:
      return Unit(kUnitStockField, s);
    default:
      return nullptr;
  }
}

}  // namespace

std::unique_ptr<TemplateNode> BuiltinLayout(int layout) { return Build(layout, Size{kWidth, kHeight}); }

std::unique_ptr<TemplateNode> LayoutTemplate(const std::string& configDir, int layout, bool* fromFile) {
  if (fromFile) *fromFile = false;
  const std::string name = LayoutFileName(layout);
  if (name.empty()) return nullptr;
  if (auto tree = LoadTemplateFile(configDir + name)) {
    if (fromFile) *fromFile = true;
    return tree;
  }
  return BuiltinLayout(layout);
}

}  // namespace pelicart
