/*
 * Builds the condition picker from the loaded catalogue and keeps the chosen condition's fields in
 * step with the tree. On submit it encodes the field texts and runs the group query on a pool
 * thread. The reply comes back queued to OnReply through a QPointer, so a reply for a dialog that
 * has closed is dropped. A closed-session status triggers one reconnect through the main frame and
 * a repeated Submit. Every other outcome ends in one message, or in accepting with the codes
 * stored in the user record. busy_ and the disabled OK button keep a second query from starting
 * while one runs.
 */
#include "market/condition_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "kova/kova.h"
#include "quarry/quote_store.h"
#include "shell/core/language.h"
#include "shell/core/user_info.h"
#include "shell/main_frame.h"
#include "shell/tr.h"
#include "shell/unit_view.h"

namespace pelicart::market {
namespace {
// The status the query lambda reports when it has no session, and the one OnReply treats as a
// closed session to reconnect once.
constexpr int kSessionClosed = 2008;
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
QString Text(const char* key, const char* fallback) { return Tr("CONDITION", key, fallback); }

// Walks up the parent chain and returns the first ancestor whose top-level window is a CMainFrame.
// It returns null for a parentless dialog or one outside a main window.
CMainFrame* FrameOf(QWidget* w) {
  for (QWidget* p = w; p; p = p->parentWidget())
    if (auto* frame = qobject_cast<CMainFrame*>(p->window())) return frame;
  return nullptr;
}
}  // namespace

CConditionDialog::CConditionDialog(CWendSock* session, QWidget* parent) : QDialog(parent), session_(session) {
  setWindowTitle(Text("TITLE", "条件选股"));
  catalogue_ = LoadConditionCatalogue(
      [](std::string_view s, std::string_view k, std::string_view fb) { return LangText(s, k, fb); });
  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  tree_->setMinimumWidth(180);
  // Each leaf carries its category and condition indices in two user roles, so a tree selection
  // maps back to catalogue positions without searching. Top-level items carry none and are ignored
  // by the handler below.
  for (size_t c = 0; c < catalogue_.size(); ++c) {
    auto* top = new QTreeWidgetItem(tree_, {Q(catalogue_[c].caption)});
    for (size_t i = 0; i < catalogue_[c].conditions.size(); ++i) {
      auto* item = new QTreeWidgetItem(top, {Q(catalogue_[c].conditions[i].name)});
      item->setData(0, Qt::UserRole, static_cast<int>(c));
      item->setData(0, Qt::UserRole + 1, static_cast<int>(i));
    }
  }
  tree_->expandAll();
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item && item->parent()) Choose(item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 1).toInt());
  });

  hint_ = new QLabel(this);
  hint_->setWordWrap(true);
  auto* grid = new QGridLayout;
  // Five caption and field rows are made once; Choose shows only those the chosen condition uses.
  for (int i = 0; i < 5; ++i) {
    captions_[i] = new QLabel(this);
    fields_[i] = new QLineEdit(this);
    fields_[i]->setMaxLength(16);
    grid->addWidget(captions_[i], i, 0);
    grid->addWidget(fields_[i], i, 1);
  }
  area_ = new QComboBox(this);
  area_->addItems({Tr("CONDITION", "AREA_ALL", "全部A股"), Tr("CONDITION", "AREA_SH", "上海"),
                   Tr("CONDITION", "AREA_SZ", "深圳")});
  reverse_ = new QCheckBox(Text("REVERSE", "反向选股"), this);
  auto* period = new QLabel(Text("PERIOD", "周期：") + Text("PERIOD_DAY", "日线"), this);
  state_ = new QLabel(this);
  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(Text("BUTTON_OK", "选股"), QDialogButtonBox::AcceptRole);
  buttons->addButton(Text("BUTTON_CANCEL", "取消"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { Submit(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* right = new QVBoxLayout;
  right->addWidget(hint_);
  right->addLayout(grid);
  auto* options = new QHBoxLayout;
  options->addWidget(new QLabel(Text("AREA2", "范围："), this));
  options->addWidget(area_);
  options->addWidget(reverse_);
  right->addLayout(options);
  right->addWidget(period);
  right->addStretch(1);
  right->addWidget(state_);
  right->addWidget(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(tree_);
  layout->addLayout(right, 1);
  resize(600, 480);
  // Choosing the first condition up front gives Submit a valid category_ and index_. With an empty
  // catalogue they stay -1 and Submit refuses.
  if (!catalogue_.empty() && !catalogue_[0].conditions.empty()) Choose(0, 0);
}

void CConditionDialog::Choose(int category, int index) {
  // Out-of-range indices leave the current choice as it is.
  if (category < 0 || category >= static_cast<int>(catalogue_.size()) || index < 0 ||
      index >= static_cast<int>(catalogue_[category].conditions.size()))
    return;
  category_ = category, index_ = index;
  if (QTreeWidgetItem* top = tree_->topLevelItem(category); top && top->child(index) != tree_->currentItem()) {
    QSignalBlocker quiet(tree_);  // the tree shows the condition chosen, also when it was not the tree that chose it
    tree_->setCurrentItem(top->child(index));
  }
  const ConditionDef& def = catalogue_[category].conditions[index];
  hint_->setText(Q(def.hint));
  // A row is used when the encoder has an id at that position, unless the input gives a non-null
  // id there that points to 0. For example, with three encoder ids and input.ids[1] pointing to 0,
  // rows 0 and 2 show and rows 1, 3 and 4 hide. Every field, hidden or not, is reset to the
  // preset.
  for (int i = 0; i < 5; ++i) {
    const bool used = i < static_cast<int>(def.encoder->ids.size()) && !(i < static_cast<int>(def.input.ids.size()) &&
                                                                         def.input.ids[i] && *def.input.ids[i] == 0);
    captions_[i]->setText(i < static_cast<int>(def.captions.size()) ? Q(def.captions[i]) : QString());
    fields_[i]->setText(Q(def.preset));
    captions_[i]->setVisible(used);
    fields_[i]->setVisible(used);
  }
}

void CConditionDialog::Tell(const QString& text) {
  message_ = text;
  // The text is kept before the visibility check, so lastMessage reports it even when no box is
  // shown.
  if (!isVisible()) return;
  QMessageBox box(QMessageBox::Information, windowTitle(), text, QMessageBox::Ok, this);
  box.button(QMessageBox::Ok)->setText(Tr("SYSTEM", "IDOK", "确定"));
  box.exec();
}

bool CConditionDialog::Submit() {
  // Refuses while a query runs or before any condition was chosen.
  if (busy_ || category_ < 0) return false;
  const ConditionDef& def = catalogue_[category_].conditions[index_];
  ConditionInput input = def.input;
  // Only as many field texts as the encoder has ids are passed, at most five, in row order.
  for (size_t i = 0; i < def.encoder->ids.size() && i < 5; ++i) input.fields.push_back(fields_[i]->text().toStdString());
  const Encoded encoded = EncodeCondition(*def.encoder, input);
  if (!encoded.error.empty()) {
    Tell(Q(encoded.error));
    return false;
  }
  const auto group = ScreeningGroupId(GroupCategory(category_), area_->currentIndex(), catalogue_[category_].numbers[index_]);
  // A missing group id ends the submit with no message.
  if (!group) return false;
  busy_ = true;
  ok_->setEnabled(false);
  state_->setText(Text("BUSY", "正在选股…"));
  result_.clear();
  const bool reverse = reverse_->isChecked();
  QPointer<CConditionDialog> self(this);
  // The frame's current session is read here rather than the one given at construction, so a
  // session the frame reopened after a reconnect is the one used.
  QPointer<CMainFrame> frame(FrameOf(parentWidget()));
  CWendSock* session = frame ? frame->session() : session_;
  // The lambda captures everything by value, so the worker never touches widgets; only the
  // QPointer leads back to the dialog.
  QThreadPool::globalInstance()->start([self, frame, session, group = *group, reverse, encoded] {
    const auto query = [&](CWendSock* s) {
      unsigned char* out = nullptr;
      unsigned long length = 80000;
      const int status = s ? KovaQueryStockByGroupIDEx(s, static_cast<unsigned short>(group), 5, reverse ? 1 : 0, 5,
                                                       encoded.entries.data(), &out, &length)
                           : kSessionClosed;
      std::string data;
      // The buffer is freed whenever one came back, but its bytes are kept only on status 0.
      if (out) {
        if (status == 0) data.assign(reinterpret_cast<const char*>(out), length);
        KovaFreeMem(out);
      }
      return std::pair{status, data};
    };
    auto [status, data] = query(session);
    // Posting to self.data() runs the handler on the dialog's thread. The inner check skips the
    // call if the dialog was deleted in the meantime.
    QMetaObject::invokeMethod(
        self.data(), [self, status = status, data = std::move(data)] { if (self) self->OnReply(status, data); },
        Qt::QueuedConnection);
  });
  return true;
}

void CConditionDialog::OnReply(int status, const std::string& data) {
  busy_ = false;
  ok_->setEnabled(true);
  state_->clear();
  // Only the first closed-session reply reconnects; with retried_ set, a second one falls through
  // to the message.
  if (status == kSessionClosed && !retried_) {
    if (CMainFrame* frame = FrameOf(parentWidget())) {
      // The session is closed: the frame reconnects (asking the user first) and the query runs
      // once more on the session it opens.
      retried_ = true;
      busy_ = true;
      ok_->setEnabled(false);
      state_->setText(Tr("SYSTEM", "RECONNECTING", "正在重新连接行情服务器…"));
      // When the session reopens, Submit runs the same choice again; busy_ is cleared first
      // because Submit refuses while busy. When it does not reopen, this handler runs again with
      // the closed status, which now reaches the message.
      frame->ReconnectThen(this, [this](bool sessionOpen) {
        busy_ = false;
        ok_->setEnabled(true);
        state_->clear();
        if (sessionOpen) Submit();
        else OnReply(kSessionClosed, {});
      });
      return;
    }
  }
  // Clearing retried_ here lets a later, separate query reconnect again.
  retried_ = false;
  if (status != 0) {
    const std::string key = ScreenStatusKey(status);
    if (status == kSessionClosed) {
      Tell(Text("ERRMSG6", "与服务器的连接已断开，请重新连接后再试。"));
      return;
    }
    // An out-of-memory key is shown as is. Other keys are looked up in the CONDITION section, with
    // a fallback text chosen by key.
    Tell(key == "ERR_OUTOFMEMORY!!" ? QString::fromStdString(key)
                                    : Tr("CONDITION", key.c_str(), key == "ERRMSG3"   ? "服务器忙，请稍后再试！"
                                                                   : key == "ERRMSG5" ? "条件参数有误！"
                                                                                      : "选股失败！"));
    return;
  }
  std::vector<std::string> codes = DecodeScreenResult(data);
  if (codes.empty()) {
    Tell(Text("ERRMSG2", "没有符合条件的股票！"));
    return;
  }
  // The warning needs a positive limit; the full list is still stored below.
  if (codes.size() >= RdmGetSelfStockLimitedCount() && RdmGetSelfStockLimitedCount() > 0)
    Tell(Text("ERRMSG4", "符合条件的股票过多，只显示部分结果。"));
  result_ = codes;
  // The intelligent list of the user record; the frame has a quote list show it (0x415), once
  // this dialog is gone.
  User().intelligentList = std::move(codes);
  User().currentStock = FirstScreenStock(result_);
  if (CMainFrame* frame = FrameOf(parentWidget()))
    QMetaObject::invokeMethod(frame, &CMainFrame::ShowScreeningResult, Qt::QueuedConnection);
  accept();
}

std::string CConditionDialog::firstStock() const { return FirstScreenStock(result_); }

// Outside a main window the session is null, so a query ends with the closed-session message.
void RunConditionDialog(QWidget* parent) {
  CMainFrame* frame = FrameOf(parent);
  CConditionDialog dialog(frame ? frame->session() : nullptr, parent);
  dialog.exec();
}
}  // namespace pelicart::market
