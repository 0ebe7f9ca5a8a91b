// History tables: a history file loaded into memory as an array of records, regrouped into weeks,
// months or N-minute bars, adjusted for dividends (day tables) and extended with today's bar.
//
// Every table steps through its file by the record size the file header gives and reads only
// whole records that the file holds; a header count beyond them is cut. Bar tables refuse
// (stay empty) a record size below 72 bytes, margin tables below 68, foreign-holding tables below
// 40. A missing file is an empty table named after the requested code. Load returns false only
// for a period out of range.
//
// Not thread-safe: one thread at a time per table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history_core/history_file.h"
#include "history_core/realtime.h"
#include "history_core/records.h"
#include "history_core/series.h"

namespace history_core {

enum class TableKind { Day, Minute, Margin, Foreign };

class CHisTable {
 public:
  virtual ~CHisTable() = default;
  virtual TableKind Kind() const = 0;
  // Records of the file (after grouping) plus the real-time bars appended.
  virtual size_t Count() const = 0;
  // Date and time of record i (< Count()); 0 for fields a kind does not have.
  virtual int YearAt(size_t i) const = 0;
  virtual int MonthAt(size_t i) const = 0;
  virtual int DayAt(size_t i) const = 0;
  virtual int HourAt(size_t i) const { return 0; }
  virtual int MinuteAt(size_t i) const { return 0; }
  // Appends or merges today's bar; true when it did.
  virtual bool CombineRealtime(const IRealtimeSource& rt) { return false; }

  // The stock code of the file header (the requested code when there was no file).
  const std::string& Code() const { return code_; }
  int Period() const { return period_; }
  // Format tag of the loaded file; 0 when nothing was loaded.
  uint32_t Tag() const { return tag_; }

 protected:
  // Reads the file of the kind's extension; on success `view` describes its records.
  bool ReadFile(std::string_view dir, std::string_view code, std::string_view extension, std::vector<uint8_t>& bytes);
  // Takes the header's code and tag (or the requested code), and returns the records when the
  // image is valid and its record size is at least minSize.
  bool Accept(std::span<const uint8_t> bytes, std::string_view code, size_t minSize, ImageView& view);

  std::string code_;
  int period_ = 0;
  uint32_t tag_ = 0;
};

// Day bars: period 1 day, 2 week, 3 month.
class CDayTable : public CHisTable {
 public:
  enum class Adjust {
    Recompute,  // adjusted prices from DivRight, Ref and the previous close
    AsStored,   // adjusted prices as the file holds them
  };
  bool Load(std::string_view dir, std::string_view code, int period, Adjust adjust = Adjust::Recompute);
  // The same from a file image in memory.
  bool LoadImage(std::span<const uint8_t> bytes, std::string_view code, int period, Adjust adjust = Adjust::Recompute);

  TableKind Kind() const override { return TableKind::Day; }
  size_t Count() const override { return bars_.size(); }
  int YearAt(size_t i) const override { return bars_[i].year; }
  int MonthAt(size_t i) const override { return bars_[i].month; }
  int DayAt(size_t i) const override { return bars_[i].day; }
  int HourAt(size_t i) const override { return bars_[i].hour; }
  int MinuteAt(size_t i) const override { return bars_[i].minute; }

  // Period 1 appends today's bar after the file's bars; periods 2 and 3 merge it into the last
  // bar when the trade date falls into that bar's week or month, else append it. Running it
  // again replaces today's bar: the last bar is first restored from its saved copy. Acts only
  // for a loaded period, a stock the source knows and a last price other than 0.
  bool CombineRealtime(const IRealtimeSource& rt) override;
  // Reloads a week or month table from its file and, when today's bar had been combined,
  // combines it again.
  void Revert(const IRealtimeSource* rt);

  const Bar& At(size_t i) const { return bars_[i]; }
  const std::vector<Bar>& Bars() const { return bars_; }
  BarSeries Series(bool adjusted) const {
    return BarSeries::Of(bars_.data(), bars_.size(), adjusted, TypicalRule::Rounded);
  }
  bool Combined() const { return combined_; }

 private:
  void AdjustPrices();
  void Group();

  std::vector<Bar> bars_;
  size_t fileCount_ = 0;  // bars from the file, after grouping
  Bar saved_;             // the last file bar after grouping
  bool hasSaved_ = false;
  bool combined_ = false;
  Adjust adjust_ = Adjust::Recompute;
  bool fromFile_ = false;
  std::string dir_, requested_;
};

// Minute bars from the one-minute file, grouped into N-minute bars (1 to 135) by the end of
// their slot counted from the market open.
class CMinTable : public CHisTable {
 public:
  // Grouping needs the stock's trading hours from `rt`; without them (or for N = 1) the
  // one-minute bars stay as they are.
  bool Load(std::string_view dir, std::string_view code, int period, const IRealtimeSource* rt);
  bool LoadImage(std::span<const uint8_t> bytes, std::string_view code, int period, const IRealtimeSource* rt);

  TableKind Kind() const override { return TableKind::Minute; }
  size_t Count() const override { return bars_.size(); }
  int YearAt(size_t i) const override { return bars_[i].year; }
  int MonthAt(size_t i) const override { return bars_[i].month; }
  int DayAt(size_t i) const override { return bars_[i].day; }
  int HourAt(size_t i) const override { return bars_[i].hour; }
  int MinuteAt(size_t i) const override { return bars_[i].minute; }

  const Bar& At(size_t i) const { return bars_[i]; }
  const std::vector<Bar>& Bars() const { return bars_; }
  BarSeries Series() const { return BarSeries::Of(bars_.data(), bars_.size(), false, TypicalRule::Shift); }

 private:
  void Group(int open, int close);
  std::vector<Bar> bars_;
};

// Daily margin figures (.hbo), grouped by week or month: flows summed, balances the last day's.
class CMarginTable : public CHisTable {
 public:
  bool Load(std::string_view dir, std::string_view code, int period);
  bool LoadImage(std::span<const uint8_t> bytes, std::string_view code, int period);

  TableKind Kind() const override { return TableKind::Margin; }
  size_t Count() const override { return recs_.size(); }
  int YearAt(size_t i) const override { return recs_[i].year; }
  int MonthAt(size_t i) const override { return recs_[i].month; }
  int DayAt(size_t i) const override { return recs_[i].day; }
  int32_t ValueAt(size_t i, MarginField f) const { return recs_[i].v[f]; }

 private:
  std::vector<MarginRecord> recs_;
};

// Daily foreign-holding figures (.twf), grouped by week or month: every figure is a level, so a
// group takes its last day's values.
class CForeignTable : public CHisTable {
 public:
  bool Load(std::string_view dir, std::string_view code, int period);
  bool LoadImage(std::span<const uint8_t> bytes, std::string_view code, int period);

  TableKind Kind() const override { return TableKind::Foreign; }
  size_t Count() const override { return recs_.size(); }
  int YearAt(size_t i) const override { return recs_[i].year; }
  int MonthAt(size_t i) const override { return recs_[i].month; }
  int DayAt(size_t i) const override { return recs_[i].day; }
  int32_t ValueAt(size_t i, ForeignField f) const { return recs_[i].v[f]; }

 private:
  std::vector<ForeignRecord> recs_;
};

}  // namespace history_core
