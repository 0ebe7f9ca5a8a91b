#include "shell/core/pinyin_initials.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>
#include <unordered_map>

namespace pelicart {
namespace {

class Initials {
 public:
  Initials() {
    UErrorCode status = U_ZERO_ERROR;
    translit_.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) translit_.reset();
  }

  // The initial of one character, 0 for none.
  char Of(UChar32 c) {
    if (c < 0x80) {
      if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
      if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<char>(c);
      return 0;
    }
    if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<char>(c - 0xFF21 + 'A');  // full-width letters
    if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char>(c - 0xFF41 + 'A');
    if (c >= 0xFF10 && c <= 0xFF19) return static_cast<char>(c - 0xFF10 + '0');
    UErrorCode status = U_ZERO_ERROR;
    if (uscript_getScript(c, &status) != USCRIPT_HAN) return 0;
    std::lock_guard<std::mutex> lock(m_);
    auto it = cache_.find(c);
    if (it != cache_.end()) return it->second;
    char initial = 0;
    if (translit_) {
      icu::UnicodeString text(c);
      translit_->transliterate(text);
      for (int32_t i = 0; i < text.length(); ++i) {
        UChar u = text.charAt(i);
        if (u >= 'a' && u <= 'z') { initial = static_cast<char>(u - 'a' + 'A'); break; }
        if (u >= 'A' && u <= 'Z') { initial = static_cast<char>(u); break; }
      }
    }
    cache_.emplace(c, initial);
    return initial;
  }

 private:
  std::mutex m_;
  std::unique_ptr<icu::Transliterator> translit_;
  std::unordered_map<UChar32, char> cache_;
};

Initials& Table() {
  static Initials table;
  return table;
}

}  // namespace

std::string PinyinInitials(std::string_view nameUtf8) {
  icu::UnicodeString name = icu::UnicodeString::fromUTF8(icu::StringPiece(nameUtf8.data(), static_cast<int32_t>(nameUtf8.size())));
  std::string out;
  for (int32_t i = 0; i < name.length();) {
    UChar32 c = name.char32At(i);
    if (char initial = Table().Of(c)) out += initial;
    i += U16_LENGTH(c);
  }
  return out;
}

}  // namespace pelicart
