// User-interface text. Every visible text is looked up when it is shown: section = dialog or view
// identifier (IDD_..., IDV_..., SYSTEM, MAIN_MENU, ...), key = control or message name. The file
// is Config/Language.ini of the application home, or Config/Language.en.ini when System.ini
// [SYSTEM] LANGUAGE is "en". A missing file, key or empty value gives the caller's fallback (the
// built-in Simplified Chinese text). Files are re-read when their modification time changes.
// Safe to call from any thread.
#pragma once
#include <string>
#include <string_view>

namespace pelicart {
std::string LangText(std::string_view section, std::string_view key, std::string_view fallbackUtf8);

// The language files and the choice between them.
enum class Language { Chinese, English };
Language CurrentLanguage();
// Stores the choice in System.ini; the next LangText call uses the other file.
bool SetLanguage(Language language);
std::string LanguageFilePath(Language language);
}  // namespace pelicart
