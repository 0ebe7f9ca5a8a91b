// The drawing objects of one stock in one period: trend lines, boxes, golden sections and Gann
// fans, in chart coordinates (bar index from the oldest bar, price in the history's price unit).
// Each kind holds at most 260 objects. Files per stock and period in the history directory:
// "<dir>/<code>-<period>" plus .trend, .box, .gold, .gan; one object a line, every number written
// in decimal followed by a comma ("%d,%d,%d,%d," for trend and box, six numbers for the golden
// section: start bar and five level prices from top to bottom, "%d,%d," for a Gann fan). A kind
// with no objects deletes its file.
//
// Reading is bounded: lines longer than 99 characters, lines with fewer numbers than the kind
// needs or with anything but decimal numbers are skipped, and at most 260 objects are taken.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelicart::analysis {

enum DrawKind : int { kTrend = 0, kBox = 1, kGold = 2, kGann = 3, kDrawKindCount = 4 };
inline constexpr size_t kMaxObjects = 260;

struct DrawObject {
  std::array<int32_t, 6> v{};  // the stored numbers, as many as the kind has
  bool down = false;           // Gann fan drawn downward (kept while the chart is open)
};

// Numbers stored per object of a kind: 4, 4, 6, 2.
size_t FieldCount(DrawKind kind);
const char* Extension(DrawKind kind);  // ".trend", ...
const char* LabelFormat(DrawKind kind);  // "Trend%d", "Box%d", "WGS%d", "Gann%d"
// "<dir>/<code>-<period>"; empty when the code cannot name a file.
std::string DrawingBase(std::string_view dir, std::string_view code, int period);

class DrawingSet {
 public:
  const std::vector<DrawObject>& Of(DrawKind kind) const { return kinds_[kind]; }
  // False when the kind already holds 260 objects.
  bool Add(DrawKind kind, const DrawObject& obj);
  // Removes object i (0-based); index kMaxObjects removes all (the clean menu's last item).
  void Remove(DrawKind kind, size_t index);
  void Clear();
  bool Empty() const;

  // Writes the four files of base (or deletes those of empty kinds); a file that cannot be written
  // is skipped. False when any write failed.
  bool Save(const std::string& base) const;
  // Replaces the objects with those of the four files of base (missing files: none).
  void Load(const std::string& base);

  // One file's text and its parse, for the tests and the fuzz target.
  static std::string Format(DrawKind kind, const std::vector<DrawObject>& objects);
  static std::vector<DrawObject> Parse(DrawKind kind, std::string_view text);

 private:
  std::array<std::vector<DrawObject>, kDrawKindCount> kinds_;
};

}  // namespace pelicart::analysis
