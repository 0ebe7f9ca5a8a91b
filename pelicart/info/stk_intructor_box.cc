/*
 * Builds the stock selection dialog and runs the chosen scheme through the gateway. Query sends
 * the scheme code taken from the combo box item's data. OnSelection fills the time stamp and the
 * table with codes and names from the stock directory. Choose emits stockChosen for a valid row.
 * It is reached by a double click or, through the event filter, by Return or Enter on the table.
 * The first showEvent starts the first query.
 */
#include "info/stk_intructor_box.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "info/gateway_runner.h"
#include "quarry/stock_dir.h"
#include "shell/tr.h"

namespace pelicart::info {
namespace {
constexpr char kSection[] = "IDD_STKINTRUCTOR";

struct Scheme {
  const char* code;  // the 8-character scheme code sent
  const char* key;
  const char* label;
};
// Each label is translated from its key, while the code travels as the combo item's data and is
// what Query sends.
const Scheme kSchemes[] = {
    {"00000001", "SCHEME1", "涨幅居前"},     {"00000002", "SCHEME2", "放量上涨"},
    {"00000003", "SCHEME3", "创二十日新高"}, {"00000004", "SCHEME4", "站上二十日均线"},
    {"00000005", "SCHEME5", "成交金额居前"},
};

// The buffer starts zeroed, so a name that is not written leaves an empty string.
QString NameOf(const std::string& code) {
  char name[64] = {};
  CStockDir::getNameAtID(code.c_str(), name, sizeof name);
  return QString::fromUtf8(name);
}
}  // namespace

CStkIntructorBox::CStkIntructorBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr(kSection, "CAPTION", "技术选股"));
  scheme_ = new QComboBox(this);
  for (const Scheme& s : kSchemes) scheme_->addItem(Tr(kSection, s.key, s.label), QString::fromLatin1(s.code));
  query_ = new QPushButton(Tr(kSection, "IDC_QUERY", "选股"), this);
  stamp_ = new QLabel(this);
  table_ = new QTableWidget(0, 2, this);
  table_->setHorizontalHeaderLabels({Tr(kSection, "CODE", "代码"), Tr(kSection, "NAME", "名称")});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  // Lets eventFilter see Return and Enter on the table before the dialog handles them.
  table_->installEventFilter(this);
  state_ = new QLabel(this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(Tr(kSection, "SCHEME", "选股方案："), this));
  top->addWidget(scheme_, 1);
  top->addWidget(query_);
  auto* time = new QHBoxLayout;
  time->addWidget(new QLabel(Tr(kSection, "STOCKTIME", "选股时间："), this));
  time->addWidget(stamp_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(time);
  layout->addWidget(table_, 1);
  layout->addWidget(state_);
  resize(380, 460);

  runner_ = new GatewayRunner(this, state_);
  runner_->Lock(query_);
  runner_->Lock(scheme_);
  connect(query_, &QPushButton::clicked, this, &CStkIntructorBox::Query);
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { Choose(row); });
}

void CStkIntructorBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show runs a query; reopening the same box keeps its result.
  if (!shown_) {
    shown_ = true;
    Query();
  }
}

bool CStkIntructorBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Return and Enter choose the current row; returning true keeps the key from the dialog's own
    // handling.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Choose(table_->currentRow());
      return true;  // not the dialog's default button
    }
  }
  return QDialog::eventFilter(watched, event);
}

QString CStkIntructorBox::stamp() const { return stamp_->text(); }
QString CStkIntructorBox::stateText() const { return state_->text(); }

void CStkIntructorBox::Query() {
  // A query while one is running is dropped, not queued.
  if (runner_->busy()) return;
  const std::string scheme = scheme_->currentData().toString().toStdString();
  runner_->Run(TechSelRequest(scheme), Tr(kSection, "LOADING", "正在选股…"),
               [this](GwyReply reply) { OnSelection(reply); });
}

void CStkIntructorBox::OnSelection(const GwyReply& reply) {
  // The table and the stamp are cleared first, so a failure leaves both empty.
  table_->setRowCount(0);
  stamp_->clear();
  if (reply.status != 0) {
    state_->setText(GatewayRunner::FailureText(reply.status));
    return;
  }
  const TechSelection selection = ParseTechSelection(reply.data);
  stamp_->setText(QUtf8(selection.stamp));
  // All rows are created at once and then filled cell by cell.
  table_->setRowCount(static_cast<int>(selection.codes.size()));
  for (size_t i = 0; i < selection.codes.size(); ++i) {
    const int row = static_cast<int>(i);
    table_->setItem(row, 0, new QTableWidgetItem(QUtf8(selection.codes[i])));
    table_->setItem(row, 1, new QTableWidgetItem(NameOf(selection.codes[i])));
  }
  if (selection.codes.empty()) {
    state_->setText(Tr(kSection, "NOSTOCK", "没有符合条件的股票。"));
  } else {
    // The first row becomes current, so Enter right after the result chooses it.
    table_->setCurrentCell(0, 0);
  }
}

void CStkIntructorBox::Choose(int row) {
  // currentRow is -1 when no row is current, and an item may be missing; both emit nothing.
  if (row < 0 || row >= table_->rowCount() || !table_->item(row, 0)) return;
  emit stockChosen(table_->item(row, 0)->text());
}
}  // namespace pelicart::info
