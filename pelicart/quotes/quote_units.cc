#include "quotes/quote_units.h"

#include "quotes/stock_field.h"
#include "quotes/trend_unit.h"
#include "shell/unit_factory.h"

namespace pelicart::quotes {

void RegisterQuoteUnits() {
  RegisterUnit(10000, [](QWidget* parent) -> CUnitView* { return new CStockField(parent); });
  RegisterUnit(50000, [](QWidget* parent) -> CUnitView* { return new CTrendUnit(50000, parent); });
  RegisterUnit(51000, [](QWidget* parent) -> CUnitView* { return new CTrendUnit(51000, parent); });
  RegisterStockFieldStartup();
}

}  // namespace pelicart::quotes
