// Escaping outside input for messages.
#include "platform/log/shown_text.h"

// Escapes byte by byte, so `most` limits the input read, not the result: each escaped byte grows
// to four characters.
std::string ShownText(std::string_view word, std::size_t most) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string shown;
  for (const char c : word.substr(0, most)) {
    // Where char is signed, 0xE9 would be negative and index before kDigits; unsigned, it gives 14
    // and 9, so \xe9.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      shown += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
    }
  }
  if (word.size() > most) shown += "...";
  return shown;
}
