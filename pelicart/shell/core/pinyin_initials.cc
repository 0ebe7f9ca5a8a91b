/*
 * Turns a UTF-8 name into initials by scanning it left to right. At each position, words from a
 * fixed table are tried first and give their fixed initials. Otherwise one code point is decoded
 * and passed to a single process-wide classifier. ASCII and full-width letters and digits map
 * directly. Han characters go through an ICU transliterator, and the first Latin letter of the
 * result is remembered under a mutex.
 */
#include "shell/core/pinyin_initials.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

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
    // If ICU cannot create the transliterator, translit_ stays null. Every Han character then gets
    // 0 (no initial), and that 0 is cached too.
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
    // Other non-Han characters, such as punctuation or kana, return 0 here, before the lock is
    // taken.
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
    // Results are cached per code point, including 0 for a character with no Latin letter. So each
    // Han character is transliterated at most once per process.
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

// Characters with several readings whose reading in stock names differs from the one the
// transliteration gives on its own: the words they stand in, and their initials there.
struct Word {
  const char* text;
  const char* initials;
};
constexpr Word kWords[] = {
    {"银行", "YH"}, {"重庆", "CQ"}, {"厦门", "XM"}, {"长江", "CJ"}, {"长城", "CC"}, {"长春", "CC"},
    {"长沙", "CS"}, {"长安", "CA"}, {"长电", "CD"}, {"长虹", "CH"}, {"长源", "CY"}, {"行业", "HY"},
};

std::string PinyinInitials(std::string_view nameUtf8) {
  std::string out;
  for (size_t at = 0; at < nameUtf8.size();) {
    bool matched = false;
    for (const Word& w : kWords) {
      const std::string_view word(w.text);
      // Table words are tried in order at the current byte offset. substr clips at the end of the
      // name, so a partial word at the end never matches.
      if (nameUtf8.substr(at, word.size()) == word) {
        out += w.initials;
        at += word.size();
        matched = true;
        break;
      }
    }
    if (matched) continue;
    // One character (a broken UTF-8 byte counts as one and gives nothing).
    UChar32 c = 0;
    int32_t i = static_cast<int32_t>(at);
    U8_NEXT(reinterpret_cast<const uint8_t*>(nameUtf8.data()), i, static_cast<int32_t>(nameUtf8.size()), c);
    if (c >= 0)
      if (char initial = Table().Of(c)) out += initial;
    at = static_cast<size_t>(i);
  }
  return out;
}

}  // namespace pelicart
