/*
 * Fills the unit factory with one constructor per quote view kind, so the shell can build any of
 * these views from its kind number and a parent widget. Each lambda only creates the view with the
 * given parent. RegisterQuoteUnits also adds the quote list's start-up check to the start-up
 * tables.
 */
#include "quotes/quote_units.h"

#include "quotes/detail_panels.h"
#include "quotes/large_volume.h"
#include "quotes/stock_field.h"
#include "quotes/stock_tab.h"
#include "quotes/tape_panels.h"
#include "quotes/trend_unit.h"
#include "shell/unit_factory.h"

namespace pelicart::quotes {

void RegisterQuoteUnits() {
  RegisterUnit(10000, [](QWidget* parent) -> CUnitView* { return new CStockField(parent); });
  // One class serves both trend kinds; the kind number handed to the constructor is what tells the
  // two apart.
  RegisterUnit(50000, [](QWidget* parent) -> CUnitView* { return new CTrendUnit(50000, parent); });
  RegisterUnit(51000, [](QWidget* parent) -> CUnitView* { return new CTrendUnit(51000, parent); });
  RegisterUnit(13000, [](QWidget* parent) -> CUnitView* { return new CStockDetail(parent); });
  RegisterUnit(14000, [](QWidget* parent) -> CUnitView* { return new CStockRecord(parent); });
  RegisterUnit(15000, [](QWidget* parent) -> CUnitView* { return new CStockPrice(parent); });
  RegisterUnit(16000, [](QWidget* parent) -> CUnitView* { return new CStockMinute(parent); });
  RegisterUnit(17000, [](QWidget* parent) -> CUnitView* { return new CStockOptm(parent); });
  RegisterUnit(18000, [](QWidget* parent) -> CUnitView* { return new CStockMatch(parent); });
  RegisterUnit(19000, [](QWidget* parent) -> CUnitView* { return new CStockBest(parent); });
  RegisterUnit(20000, [](QWidget* parent) -> CUnitView* { return new CStockDVABSD(parent); });
  RegisterUnit(27000, [](QWidget* parent) -> CUnitView* { return new CLargeVolume(parent); });
  RegisterUnit(32000, [](QWidget* parent) -> CUnitView* { return new CStockTab(parent); });
  RegisterUnit(40000, [](QWidget* parent) -> CUnitView* { return new CStockROptm(parent); });
  // Adds the start-up table that checks the list's chosen column file (see
  // RegisterStockFieldStartup).
  RegisterStockFieldStartup();
}

}  // namespace pelicart::quotes
