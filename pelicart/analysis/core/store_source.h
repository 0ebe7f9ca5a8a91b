// The market data store as the chart tables' real-time source, and the store facts the chart
// asks for (trade date, decimals, the exchange's trade status).
#pragma once
#include <string>
#include <string_view>

#include "analysis/core/fill_plan.h"
#include "analysis/core/today_minutes.h"
#include "history_core/realtime.h"

namespace pelicart::analysis {

const history_core::IRealtimeSource& StoreSource();
// The store's trade date, or the local date when the store has none.
SimpleDate TradeDate();
// Decimals of the stock's prices (0-3); 2 when the store does not know the stock.
int StockDecimals(std::string_view code);
std::string StockName(std::string_view code);
// The day's ticker tape of the stock (empty when the store does not know it).
std::vector<TapeTick> StoreTape(std::string_view code);
// True when the stock's exchange is trading (trade status 1).
bool ExchangeTrading(std::string_view code);

}  // namespace pelicart::analysis
