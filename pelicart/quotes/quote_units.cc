#include "quotes/quote_units.h"

#include "quotes/stock_field.h"
#include "shell/unit_factory.h"

namespace pelicart::quotes {

void RegisterQuoteUnits() {
  RegisterUnit(10000, [](QWidget* parent) -> CUnitView* { return new CStockField(parent); });
  RegisterStockFieldStartup();
}

}  // namespace pelicart::quotes
