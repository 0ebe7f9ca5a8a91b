/*
 * Builds the quote list's font dialog around an embedded QFontDialog and a script combo. The
 * chosen font is read back from the chooser and the script from the combo's item data.
 */
#include "quotes/list_font_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "quotes/quote_common.h"

namespace pelicart::quotes {

CListFontDialog::CListFontDialog(const QFont& font, FontScript script, QWidget* parent) : QDialog(parent) {
  setWindowTitle(ViewText("IDV_STOCKFIELD", "FONT", "字体"));
  // The chooser is embedded as a plain widget; this dialog owns the buttons.
  chooser_ = new QFontDialog(font, this);
  // The Qt::Widget flag makes the font dialog a child inside this layout instead of its own
  // window.
  chooser_->setWindowFlags(Qt::Widget);
  // There are no buttons of its own because this dialog supplies OK and Cancel, and a native
  // dialog could not be embedded.
  chooser_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  chooser_->setCurrentFont(font);
  chooser_->setSizeGripEnabled(false);

  script_ = new QComboBox(this);
  // The item data holds the enum value as an int, which script() casts back.
  script_->addItem(ViewText("SYSTEM", "SIMPLE", "简体"), static_cast<int>(FontScript::kSimplified));
  script_->addItem(ViewText("SYSTEM", "TRADCHIN", "繁体"), static_cast<int>(FontScript::kTraditional));
  // Index 1 is the traditional entry; every other script selects simplified.
  script_->setCurrentIndex(script == FontScript::kTraditional ? 1 : 0);
  auto* scriptRow = new QHBoxLayout;
  scriptRow->addWidget(script_);
  scriptRow->addStretch();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(ViewText("SYSTEM", "IDOK", "确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(ViewText("SYSTEM", "IDCANCEL", "取消"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(chooser_);
  layout->addLayout(scriptRow);
  layout->addWidget(buttons);
}

QFont CListFontDialog::selectedFont() const { return chooser_->currentFont(); }

FontScript CListFontDialog::script() const {
  return static_cast<FontScript>(script_->currentData().toInt());
}

}  // namespace pelicart::quotes
