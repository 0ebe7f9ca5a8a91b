/*
 * Maps menu command numbers to layout numbers, and layout numbers to template file names. It also
 * reads and writes the last-layout file that RestoreLayoutFor interprets at start-up.
 */
#include "shell/core/layout_table.h"

#include <cstdlib>
#include <fstream>

#include "platform/home.h"

namespace pelicart {

int LayoutForCommand(int command) {
  if ((command >= 1 && command <= 5) || (command >= 10 && command <= 14) || command == kLayoutDesign) return command;
  // Load commands map in order onto layouts 15 to 19. For example, kCmdLoadTemplate0 + 2 (0x800A)
  // gives layout 17, whose file is self2.tmp.
  if (command >= kCmdLoadTemplate0 && command < kCmdLoadTemplate0 + kSelfTemplates)
    return 15 + (command - kCmdLoadTemplate0);
  return -1;
}

int SaveSlotForCommand(int command) {
  if (command >= kCmdSaveTemplate0 && command < kCmdSaveTemplate0 + kSelfTemplates) return command - kCmdSaveTemplate0;
  return -1;
}

std::string LayoutFileName(int layout) {
  switch (layout) {
    case 1: return "stockfield.tmp";
    case 2: return "stockimage.tmp";
    case 3: return "plateimage.tmp";
    case 4: return "history.tmp";
    case 5: return "f10view.tmp";
    case kLayoutDesign: return "design.tmp";
    default: break;
  }
  if (layout >= 10 && layout <= 14) return "default" + std::to_string(layout - 10) + ".tmp";
  if (layout >= 15 && layout <= 19) return "self" + std::to_string(layout - 15) + ".tmp";
  return "";
}

int RestoreLayoutFor(int lastValue) {
  if (lastValue == 0 || lastValue == kLayoutMarketTrend) return kLayoutMarketTrend;
  // Values 1 to 5, 10 to 20 and -1 ... 20 are returned unchanged, so a saved self-template layout
  // is restored. Values 6 to 9 have no template file in LayoutFileName.
  if (lastValue < 0 || (lastValue >= 6 && lastValue <= 9) || lastValue > kLayoutDesign) return -1;
  return lastValue;
}

std::optional<int> ReadLastLayout(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  char text[32] = {};
  in.read(text, sizeof text - 1);
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  // The range check keeps the long within int before the cast. Text that does not start with a
  // number (after optional blanks and sign) gives no value.
  if (end == text || value < -1000000 || value > 1000000) return std::nullopt;
  return static_cast<int>(value);
}

bool WriteLastLayout(const std::string& path, int layout) {
  return platform::WriteFileAtomic(path, std::to_string(layout) + "\n");
}

}  // namespace pelicart
