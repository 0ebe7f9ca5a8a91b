/*
 * Maps each unit kind number to the view class that shows it, an optional label key and a built-in
 * label, through one static table. UnitKindTable hands out the whole table in order, and
 * FindUnitKind looks up a single kind.
 */
#include "shell/core/unit_kinds.h"

#include <iterator>

namespace pelicart {
namespace {

// Rows are in rising kind order. The three web-page kinds share one view class. Rows whose label
// key is null have only the built-in label.
const UnitKindInfo kTable[] = {
    {kUnitStockField, "CStockField", "UNIT00", "行情报价"},
    {kUnitStockImage, "CStockImage", nullptr, "个股图表"},
    {kUnitStockTape, "CStockTape", nullptr, "走马灯"},
    {kUnitStockDetail, "CStockDetail", nullptr, "个股明细"},
    {kUnitStockRecord, "CStockRecord", nullptr, "成交记录"},
    {kUnitStockPrice, "CStockPrice", nullptr, "分价表"},
    {kUnitStockMinute, "CStockMinute", nullptr, "分时走势"},
    {kUnitStockOptm, "CStockOptm", nullptr, "买卖盘"},
    {kUnitStockMatch, "CStockMatch", nullptr, "成交明细"},
    {kUnitStockBest, "CStockBest", nullptr, "最佳量"},
    {kUnitStockDVABSD, "CStockDVABSD", "UNIT02", "个股委托统计"},
    {kUnitPlateImage, "CPlateImage", nullptr, "大盘图表"},
    {kUnitPlateDetail, "CPlateDetail", nullptr, "指数明细"},
    {kUnitPlateBSDC, "CPlateBSDC", nullptr, "指数买卖家数"},
    {kUnitPlateIABSD, "CPlateIABSD", "UNIT04", "指数委托统计"},
    {kUnitPlateRate, "CPlateRate", "UNIT05", "指数比率图"},
    {kUnitPlateBar, "CPlateBar", nullptr, "指数柱状图"},
    {kUnitLargeVolume, "CLargeVolume", "UNIT07", "大单提示"},
    {kUnitExchangeSort, "CExchangeSort", "UNIT08", "交易所排名"},
    {kUnitEmuOpen, "CEmuOpen", nullptr, "模拟开盘"},
    {kUnitNewsTitle, "CNewsTitle", "UNIT09", "新闻标题"},
    {kUnitNewsContent, "CNewsContent", nullptr, "新闻内容"},
    {kUnitStockTab, "CStockTab", nullptr, "个股面板"},
    {kUnitMultiImage, "CMultiImage", nullptr, "多股同列"},
    {kUnitTechAnalyze, "CTechAnalyze", "UNIT06", "技术分析"},
    {kUnitHisNewsContent, "CHisNewsContent", nullptr, "历史新闻"},
    {kUnitHtmlView, "CRealHtmlView", nullptr, "网页"},
    {kUnitStockROptm, "CStockROptm", nullptr, "买卖队列"},
    {kUnitPlateRDetail, "CPlateRDetail", nullptr, "指数明细二"},
    {kUnitPlateRBSDC, "CPlateRBSDC", nullptr, "指数买卖家数二"},
    {kUnitHtmlView2, "CRealHtmlView", nullptr, "网页"},
    {kUnitHtmlView3, "CRealHtmlView", nullptr, "网页"},
    {kUnitStockInfo, "CStockInfo", "UNIT01", "个股走势"},
    {kUnitPlateInfo, "CPlateInfo", "UNIT03", "大盘走势"},
};

}  // namespace

const UnitKindInfo* UnitKindTable(int* count) {
  // count may be null when only the table pointer is needed.
  if (count) *count = static_cast<int>(std::size(kTable));
  return kTable;
}

const UnitKindInfo* FindUnitKind(int kind) {
  // A linear scan; a kind that is not listed, such as 33000, gives null.
  for (const auto& info : kTable)
    if (info.kind == kind) return &info;
  return nullptr;
}

}  // namespace pelicart
