// The quote list's font dialog: the font chooser and the script variant the font is stored for
// (simplified or traditional, labelled from the SYSTEM texts SIMPLE and TRADCHIN).
#pragma once
#include <QDialog>
#include <QFont>

#include "quotes/core/font_file.h"

class QComboBox;
class QFontDialog;

namespace pelicart::quotes {

class CListFontDialog : public QDialog {
  Q_OBJECT
 public:
  CListFontDialog(const QFont& font, FontScript script, QWidget* parent = nullptr);

  QFont selectedFont() const;
  FontScript script() const;
  QComboBox* scriptBox() const { return script_; }
  QFontDialog* chooser() const { return chooser_; }

 private:
  QFontDialog* chooser_;
  QComboBox* script_;
};

}  // namespace pelicart::quotes
