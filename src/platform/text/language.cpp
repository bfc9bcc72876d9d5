// One table of the languages the game draws its texts in.
#include "platform/text/language.h"

#include <array>

namespace {

struct Language {
  TextLanguage language;
  std::string_view code;
  std::string_view name;
};

// The size must match the rows: a spare, blank one would make LanguageFromCode accept an empty
// code.
constexpr std::array<Language, 2> kLanguages = {{
    {TextLanguage::kJapanese, "ja", "Japanese"},
    {TextLanguage::kEnglish, "en", "English"},
}};

const Language& Find(TextLanguage language) {
  for (const Language& known : kLanguages) {
    if (known.language == language) return known;
  }
  // A language without a row gets the first one's code and name, so Japanese stays on top.
  return kLanguages.front();
}

}  // namespace

std::string_view LanguageCode(TextLanguage language) { return Find(language).code; }

std::string_view LanguageName(TextLanguage language) { return Find(language).name; }

// The match is exact, case included: "en" gives kEnglish, "EN" gives nothing.
std::optional<TextLanguage> LanguageFromCode(std::string_view code) {
  for (const Language& known : kLanguages) {
    if (known.code == code) return known.language;
  }
  return std::nullopt;
}
