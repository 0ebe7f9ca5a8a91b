// Tr(): LangText for widgets; the texts are UTF-8 in the files and in the fallbacks.
#pragma once
#include <QString>

QString Tr(const char* section, const char* key, const char* fallbackUtf8);
