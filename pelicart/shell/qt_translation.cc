/*
 * Swaps Qt's Simplified Chinese catalogue in or out through one translator kept across calls.
 */
#include "shell/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace pelicart {

bool ApplyQtTranslation(Language language) {
  static QTranslator* translator = nullptr;  // GUI thread only; lives as long as the application
  if (!translator) translator = new QTranslator(QCoreApplication::instance());
  // Removing the translator first keeps repeated calls from installing it twice and leaves English
  // with none.
  QCoreApplication::removeTranslator(translator);
  if (language != Language::Chinese) return true;
  if (!translator->load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
  return QCoreApplication::installTranslator(translator);
}

}  // namespace pelicart
