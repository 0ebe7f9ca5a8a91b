/*
 * Adapts LangText to Qt, passing an empty string for any null argument.
 */
#include "tr.h"

#include "core/language.h"

QString Tr(const char* section, const char* key, const char* fallbackUtf8) {
  return QString::fromStdString(pelicart::LangText(section ? section : "", key ? key : "", fallbackUtf8 ? fallbackUtf8 : ""));
}
