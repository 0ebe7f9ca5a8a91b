// Layout identifiers of a child frame (0 … 20), the commands that choose them, their template
// files under Config/, and the last-layout file (Config/last.tmp, one line "%d\n").
//
// Commands 1 … 5 and 10 … 14 and 20 show the layout of the same number; the load-template
// commands 0x8008 … 0x800C show layouts 15 … 19 (self0.tmp … self4.tmp); the save-template
// commands 0x8003 … 0x8007 write self0.tmp … self4.tmp.
#pragma once
#include <optional>
#include <string>

namespace pelicart {

constexpr int kLayoutMarketTrend = 3;
constexpr int kLayoutDesign = 20;
constexpr int kCmdSaveTemplate0 = 0x8003;
constexpr int kCmdLoadTemplate0 = 0x8008;
constexpr int kCmdClearTemplate = 0x802A;
constexpr int kSelfTemplates = 5;

// The layout a command shows, or -1 when it is not a layout command.
int LayoutForCommand(int command);
// The template slot (0 … 4) a save command writes, or -1.
int SaveSlotForCommand(int command);
// The template file name of a layout ("stockfield.tmp", "self0.tmp", …), or "" for none.
std::string LayoutFileName(int layout);
// The layout the start-up restore shows for the value of last.tmp, or -1 for none
// (0 and 3 give the market trend layout; 6 … 9, above 20 and below 0 give none).
int RestoreLayoutFor(int lastValue);

// The value of last.tmp; none when the file is missing or does not start with a number.
std::optional<int> ReadLastLayout(const std::string& path);
bool WriteLastLayout(const std::string& path, int layout);

}  // namespace pelicart
