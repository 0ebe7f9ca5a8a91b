// The quote list against a store that the resolver changes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "gui_wait.h"
#include "platform_testing/temp_home.h"
#include "quotes/core/column_file.h"
#include "quotes/core/field_codes.h"
#include "quotes/quote_units.h"
#include "quotes/list_font_dialog.h"
#include "quotes/quote_common.h"
#include "quotes/self_field_box.h"
#include "shell/core/language.h"
#include "quotes/stock_field.h"
#include "quotes_store_fixture.h"
#include "frame_fixture.h"
#include "shell/child_frame.h"
#include "shell/core/template_tree.h"

namespace pelicart::quotes {
namespace {
using quotes_test::StockSpec;

// The six columns written in SetUp. The tests assume the list lays them out in this order, so
// Column() turns a field code into a column index.
const std::vector<ColumnSpec> kColumns = {
    {1, "Code", kFieldCode, 70, 0, 0},       {2, "Last", kFieldLast, 60, 0, 0},
    {3, "Change", kFieldChange, 60, 0, 0},   {4, "Pct", kFieldChangePct, 60, 0, 0},
    {5, "Amount", kFieldAmount, 70, 0, 0},   {6, "Average", kFieldAverage, 60, 0, 0},
};

// Each test gets a scratch home with these chosen columns and a notify queue for delivering store
// changes. TearDown stops the feed that LoadStocks started.
class QuoteListTest : public ::testing::Test {
 protected:
  // Config is created and the column file written before any CStockField is built, so every list
  // in the tests reads these six columns.
  void SetUp() override {
    std::filesystem::create_directories(home / "Config");
    ASSERT_TRUE(WriteColumnFile(ChosenColumnsPath(), kColumns));
  }
  void TearDown() override { quotes_test::StopFeed(); }

  // Returns the column of a field code by its position in kColumns, or -1 when the code is not
  // chosen.
  int Column(uint32_t code) const {
    for (size_t c = 0; c < kColumns.size(); ++c)
      if (kColumns[c].code == code) return static_cast<int>(c);
    return -1;
  }
  // Finds the row by stock code through the model's RowOf and reads its display text.
  QString Cell(CStockField& list, const std::string& code, uint32_t field) {
    const int row = list.model()->RowOf(code);
    return list.model()->index(row, Column(field)).data().toString();
  }
  // Same lookup as Cell, reading the foreground role that carries the rise or fall colour.
  QColor Colour(CStockField& list, const std::string& code, uint32_t field) {
    const int row = list.model()->RowOf(code);
    return list.model()->index(row, Column(field)).data(Qt::ForegroundRole).value<QColor>();
  }

  platform_testing::TempHome home;
  feedlink::NotifyQueue queue;
};

// From the expected cells, a spec is code, id, last, close, volume, amount. 600000K has amount
// 30000 at 2 decimals, so "3.00万". 600004K has last 900 and close 1000, so "↓1.00". 600999K is not
// in the store, so only its code is filled.
TEST_F(QuoteListTest, ValuesFollowTheResolverAndOnlyChangedRowsAreSignalled) {
  quotes_test::LoadStocks({{"600000K", 1, 1000, 1000, 200, 30000}, {"600004K", 2, 900, 1000, 0, 0}}, queue);
  CStockField list;
  list.ShowStocks("test", {"600000K", "600004K", "600999K"});  // the last is not in the store
  EXPECT_EQ(Cell(list, "600000K", kFieldLast), "10.00");
  EXPECT_EQ(Cell(list, "600000K", kFieldAmount), "3.00万");
  EXPECT_EQ(Cell(list, "600004K", kFieldChange), "↓1.00");
  EXPECT_EQ(Cell(list, "600004K", kFieldAverage), "");  // no volume: no average, not a wrong one
  EXPECT_EQ(Cell(list, "600999K", kFieldCode), "600999K");
  EXPECT_EQ(Cell(list, "600999K", kFieldLast), "");

  // The spy is attached after the first fill, so only signals caused by later deliveries are
  // counted.
  QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
  // Stock id 1 is 600000K. Last 1050 against 1000 changes Last, Change (↑0.50) and Pct (5.00%).
  // The test expects one dataChanged over that row from Last to Pct, not one per cell or per row.
  quotes_test::SendLast(1, 1050);
  EXPECT_GT(quotes_test::Deliver(queue, {&list}), 0u);
  EXPECT_EQ(Cell(list, "600000K", kFieldLast), "10.50");
  EXPECT_EQ(Colour(list, "600000K", kFieldLast), QColor(255, 80, 80));
  EXPECT_EQ(Cell(list, "600000K", kFieldChange), "↑0.50");
  EXPECT_EQ(Cell(list, "600000K", kFieldChangePct), "5.00%");
  ASSERT_EQ(changed.count(), 1);
  const QModelIndex top = changed[0][0].value<QModelIndex>(), bottom = changed[0][1].value<QModelIndex>();
  EXPECT_EQ(top.row(), list.model()->RowOf("600000K"));
  EXPECT_EQ(bottom.row(), top.row());
  EXPECT_EQ(top.column(), Column(kFieldLast));
  EXPECT_EQ(bottom.column(), Column(kFieldChangePct));

  // A stock that is not on the list changes nothing.
  changed.clear();
  // The store is reloaded with a third stock, id 3, that is not on the list. OnNotesDrained then
  // resyncs, and the spy is cleared again so only the later delivery is judged.
  quotes_test::LoadStocks({{"600000K", 1, 1000, 1000, 200, 30000}, {"600004K", 2, 900, 1000, 0, 0},
                           {"000002J", 3, 500, 500, 0, 0}},
                          queue);
  list.OnNotesDrained();
  changed.clear();
  quotes_test::SendLast(3, 520);
  quotes_test::Deliver(queue, {&list});
  EXPECT_EQ(changed.count(), 0);
}

// After the delete, NoteAll marks every row and OnNotesDrained rereads them. The row stays,
// keeping its code, with empty values.
TEST_F(QuoteListTest, AStockThatLeavesTheStoreShowsEmptyCells) {
  quotes_test::LoadStocks({{"600000K", 1, 1000, 1000, 200, 30000}}, queue);
  CStockField list;
  list.ShowStocks("test", {"600000K"});
  EXPECT_EQ(Cell(list, "600000K", kFieldLast), "10.00");
  RdmDelStockContext("600000K");
  list.model()->NoteAll();
  list.OnNotesDrained();
  EXPECT_EQ(Cell(list, "600000K", kFieldLast), "");
  EXPECT_EQ(Cell(list, "600000K", kFieldCode), "600000K");
}

TEST_F(QuoteListTest, SortsPagesAndMovesWithTheKeyboard) {
  std::vector<StockSpec> stocks;
  std::vector<std::string> codes;
  for (uint16_t i = 0; i < 45; ++i) {
    const std::string code = std::to_string(600100 + i) + "K";
    stocks.push_back({code, static_cast<uint16_t>(i + 1), 1000u + (i * 37u) % 45u, 1000, 0, 0});
    codes.push_back(code);
  }
  quotes_test::LoadStocks(stocks, queue);
  CStockField list;
  list.SetResortInterval(0);
  list.resize(800, 600);
  list.ShowStocks("test", codes);
  EXPECT_EQ(list.pageIndicator(), " 1/ 3");
  EXPECT_EQ(list.shownCodes().size(), 20u);

  // Highest last price first, then the other direction.
  list.SortBy(Column(kFieldLast), Qt::DescendingOrder);
  const std::string top = list.shownCodes().front();
  EXPECT_EQ(Cell(list, top, kFieldLast), "10.44");
  list.SortBy(Column(kFieldLast), Qt::AscendingOrder);
  EXPECT_EQ(Cell(list, list.shownCodes().front(), kFieldLast), "10.00");

  // The sorted order follows a change.
  const std::string lowest = list.shownCodes().front();
  // The code number minus 600100 plus 1 gives the id from the loading loop. The lowest stock jumps
  // to 11.00, which leaves the front in ascending order and is first in descending order.
  quotes_test::SendLast(static_cast<uint16_t>(std::stoi(lowest.substr(0, 6)) - 600100 + 1), 1100);
  quotes_test::Deliver(queue, {&list});
  EXPECT_NE(list.shownCodes().front(), lowest);
  list.SortBy(Column(kFieldLast), Qt::DescendingOrder);
  EXPECT_EQ(list.shownCodes().front(), lowest);
  // A chart opened from the list walks its stocks in the order shown.
  const QStringList order = list.property("pelicart.stocks").toStringList();
  ASSERT_EQ(order.size(), 45);
  const std::vector<std::string> page = list.shownCodes();
  for (size_t i = 0; i < page.size(); ++i) EXPECT_EQ(order[static_cast<int>(i)].toStdString(), page[i]);

  // Selecting a row makes its stock current for the other views; PgDn pages; Enter opens the trend.
  QSignalSpy commands(&list, &CUnitView::viewCommand);
  QSignalSpy trend(&list, &CStockField::trendRequested);
  list.table()->setFocus();
  list.table()->setCurrentIndex(list.table()->model()->index(1, 0));
  ASSERT_GE(commands.count(), 1);
  EXPECT_EQ(commands.last()[0].toInt(), kViewShowStock);
  EXPECT_EQ(commands.last()[1].toString().toStdString(), list.shownCodes()[1]);
  // PgDn moves one page. The third press on page 3 stays there, and that page shows the 5
  // remaining rows.
  QTest::keyClick(list.table(), Qt::Key_PageDown);
  EXPECT_EQ(list.pageIndicator(), " 2/ 3");
  QTest::keyClick(list.table(), Qt::Key_PageDown);
  QTest::keyClick(list.table(), Qt::Key_PageDown);
  EXPECT_EQ(list.pageIndicator(), " 3/ 3");
  EXPECT_EQ(list.shownCodes().size(), 5u);
  QTest::keyClick(list.table(), Qt::Key_Up);  // from the first row of a page to the page before
  EXPECT_EQ(list.pageIndicator(), " 2/ 3");
  // After Up from the first row, the current row is the last of page 2, and Enter asks for its
  // trend.
  QTest::keyClick(list.table(), Qt::Key_Return);
  ASSERT_EQ(trend.count(), 1);
  EXPECT_EQ(trend[0][0].toString(), list.currentStock());
  EXPECT_EQ(list.currentStock().toStdString(), list.shownCodes().back());

  // The view command of another view selects the stock on its page.
  list.OnViewCommand(kViewShowStock, QString::fromStdString(lowest));
  EXPECT_EQ(list.pageIndicator(), " 1/ 3");
  EXPECT_EQ(list.currentStock().toStdString(), lowest);

  // An empty list shows " 0/ 0" and no rows, rather than one empty page.
  list.ShowStocks("empty", {});
  EXPECT_EQ(list.pageIndicator(), " 0/ 0");
  EXPECT_EQ(list.table()->model()->rowCount(), 0);
}

// Resizing a header section must rewrite the chosen column file with the new width. The file is
// polled, so the write may happen after the resize call returns.
TEST_F(QuoteListTest, ResizingAColumnRewritesTheColumnFile) {
  quotes_test::LoadStocks({{"600000K", 1, 1000, 1000, 200, 30000}}, queue);
  CStockField list;
  list.ShowStocks("test", {"600000K"});
  list.table()->horizontalHeader()->resizeSection(Column(kFieldLast), 123);
  ASSERT_TRUE(PumpUntil([&] {
    std::vector<ColumnSpec> columns;
    return ReadColumnFile(ChosenColumnsPath(), columns) && columns.size() == kColumns.size() &&
           columns[Column(kFieldLast)].width == 123;
  }));
}

// SourceColumnsPath holds every column that can be chosen. The box offers the ones not yet chosen.
TEST_F(QuoteListTest, ColumnChooserMovesAndSaves) {
  ASSERT_TRUE(WriteColumnFile(SourceColumnsPath(), DefaultColumns()));
  CSelfFieldBox box;
  const size_t available = box.available().size();
  EXPECT_EQ(available, DefaultColumns().size() - kColumns.size());  // every chosen column is offered too
  // MoveRight(0) moves the first offered column to the end of the chosen ones. MoveUp then swaps
  // it with the one before, so it is second to last.
  box.MoveRight(0);
  EXPECT_EQ(box.chosen().size(), kColumns.size() + 1);
  EXPECT_EQ(box.available().size(), available - 1);
  box.MoveUp(static_cast<int>(box.chosen().size()) - 1);
  const ColumnSpec moved = box.chosen()[box.chosen().size() - 2];
  // MoveLeft(0) takes Code off again, so six columns are saved with Last first and the moved
  // column still second to last.
  box.MoveLeft(0);
  ASSERT_TRUE(box.Save());
  std::vector<ColumnSpec> columns;
  ASSERT_TRUE(ReadColumnFile(ChosenColumnsPath(), columns));
  ASSERT_EQ(columns.size(), kColumns.size());
  EXPECT_EQ(columns[columns.size() - 2], moved);
  EXPECT_EQ(columns.front().code, kFieldLast);
  // Restoring the default chooses every source column, so nothing is left to offer.
  box.RestoreDefault();
  EXPECT_EQ(box.chosen(), DefaultColumns());
  EXPECT_TRUE(box.available().empty());
}

// Layout 1 with unit kind 10000 is expected to hold a single quote list as its first view. Row 1
// is made current, and its code is the one the opened units must show.
TEST_F(QuoteListTest, ContextMenuUnitsOpenInTheirOwnWindowForTheSelectedStock) {
  quotes_test::LoadStocks({{"600000K", 1, 1000, 1000, 200, 30000}, {"600004K", 2, 900, 1000, 0, 0}}, queue);
  RegisterQuoteUnits();
  pelicart::testing::ScriptedFrame frame(nullptr, false);
  CChildFrame* listChild = frame.NewChild();
  listChild->ShowTemplate(*MakeUnit(10000, 800, 600), 1);
  auto* list = qobject_cast<CStockField*>(listChild->Views().at(0));
  ASSERT_NE(list, nullptr);
  list->ShowStocks("test", {"600000K", "600004K"});
  list->table()->setCurrentIndex(list->table()->model()->index(1, 0));
  const QString code = list->currentStock();
  ASSERT_FALSE(code.isEmpty());

  // Kind of the active window's only view, or -1 when no window is active or it holds more or
  // fewer views.
  auto activeKind = [&] {
    CChildFrame* child = frame.activeChild();
    return child && child->Views().size() == 1 ? child->Views()[0]->kind() : -1;
  };
  // Kind 20000 opens in a second window and shows the list's current stock. The list's own window
  // keeps layout 1.
  list->OpenUnitWindow(20000);
  ASSERT_TRUE(PumpUntil([&] { return frame.mdiArea()->subWindowList().size() == 2 && activeKind() == 20000; }));
  EXPECT_EQ(frame.activeChild()->Views()[0]->currentStock(), code);
  EXPECT_EQ(listChild->layoutId(), 1);  // the list's window keeps its layout
  EXPECT_EQ(frame.mdiArea()->activeSubWindow()->windowTitle(), "成交统计");

  // Not built here: the factory's pane naming the kind, in a window of its own.
  list->OpenUnitWindow(29000);
  // A kind the quote units do not build still gets its own window, as a third one.
  ASSERT_TRUE(PumpUntil([&] { return frame.mdiArea()->subWindowList().size() == 3 && activeKind() == 29000; }));

  // A window already showing the unit is brought forward, now for the newly selected stock.
  list->table()->setCurrentIndex(list->table()->model()->index(0, 0));
  const QString other = list->currentStock();
  ASSERT_NE(other, code);
  // The window count stays 3: the existing 20000 window is activated and switched to the stock now
  // selected.
  list->OpenUnitWindow(20000);
  ASSERT_TRUE(PumpUntil([&] { return activeKind() == 20000; }));
  EXPECT_EQ(frame.mdiArea()->subWindowList().size(), 3);
  EXPECT_EQ(frame.activeChild()->Views()[0]->currentStock(), other);
}

TEST_F(QuoteListTest, FontDialogOffersTheScriptVariantsAndStoresTheChoiceWithTheFont) {
  // SetUp already created Config, so this file opens. The [SYSTEM] labels become the script
  // choices in the dialog.
  std::ofstream(LanguageFilePath(Language::Chinese)) << "[SYSTEM]\nSIMPLE=simp-label\nTRADCHIN=trad-label\n";
  FontSpec stored;
  stored.values[FontSpec::kHeight] = -14;
  stored.values[FontSpec::kCharSet] = kTraditionalCharSet;
  stored.values[FontSpec::kQuality] = 2;  // not shown by the dialog: kept as it is
  stored.face = "WenQuanYi Micro Hei";
  ASSERT_TRUE(WriteFontFile(FontFilePath(), stored));

  // The stored character set is the traditional one, so the script read back from the font file is
  // traditional.
  ASSERT_EQ(ListFontScript(), FontScript::kTraditional);
  CListFontDialog dialog(ListFont(), ListFontScript());
  ASSERT_EQ(dialog.scriptBox()->count(), 2);
  EXPECT_EQ(dialog.scriptBox()->itemText(0), "simp-label");
  EXPECT_EQ(dialog.scriptBox()->itemText(1), "trad-label");
  EXPECT_EQ(dialog.script(), FontScript::kTraditional);

  // Choosing index 0 selects simplified. The saved file gets the simplified character set and
  // height -20 for 20 pixels, and quality 2 is carried over from the stored font.
  dialog.scriptBox()->setCurrentIndex(0);
  QFont chosen = dialog.selectedFont();
  chosen.setPixelSize(20);
  ASSERT_TRUE(SaveListFont(chosen, dialog.script()));
  const auto back = ReadFontFile(FontFilePath());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->values[FontSpec::kCharSet], kSimplifiedCharSet);
  EXPECT_EQ(back->values[FontSpec::kHeight], -20);
  EXPECT_EQ(back->values[FontSpec::kQuality], 2);
  EXPECT_EQ(ListFontScript(), FontScript::kSimplified);
  EXPECT_EQ(ListFont().pixelSize(), 20);

  // A character set of neither variant reads as simplified.
  EXPECT_EQ(ScriptOfCharSet(0), FontScript::kSimplified);
  EXPECT_EQ(ScriptOfCharSet(kTraditionalCharSet), FontScript::kTraditional);
}

}  // namespace
}  // namespace pelicart::quotes
