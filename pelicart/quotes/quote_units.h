// Registers the quote views with the unit factory: the quote list (10000), the single-stock panels
// (13000 ... 20000, 32000, 40000), the large-volume alert (27000) and the trend units (50000,
// 51000); and the start-up step that checks the list's column file.
#pragma once

namespace pelicart::quotes {
void RegisterQuoteUnits();
}
