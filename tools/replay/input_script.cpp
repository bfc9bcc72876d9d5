// Parsing the replay's input script, and stepping through it tick by tick.
#include "input_script.h"

#include <charconv>

#include "platform/platform.h"

namespace {

// Counts beyond this are surely typing mistakes, and keep sums from overflowing.
constexpr std::uint64_t kMaxTotalTicks = std::uint64_t{1} << 48;

// The byte-order mark some Windows editors put before UTF-8 text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A word as it may be shown on a terminal: printable ASCII as it is, every
// other byte (control characters, escape sequences, anything past ASCII)
// as \xNN, so a script can never drive the terminal that reads the error;
// a long word only in part, so the message stays one short line.
std::string Printable(std::string_view word) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  constexpr std::size_t kShownBytes = 40;  // of a longer word, only its start
  std::string shown;
  for (const char c : word.substr(0, kShownBytes)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      shown += c;
    } else {
      shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0x0F]};
    }
  }
  if (word.size() > kShownBytes) shown += "...";
  return shown;
}

enum class LineRead { kLine, kEnd, kTooLong };

// Reads up to the next newline (dropped) or the end of the input, keeping
// at most kMaxScriptLineBytes: a file with no newline (/dev/zero) costs a
// bounded amount of memory.
LineRead ReadLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* const source = in.rdbuf();
  if (source == nullptr) return LineRead::kEnd;
  for (;;) {
    const int c = source->sbumpc();
    if (c == std::char_traits<char>::eof()) return line.empty() ? LineRead::kEnd : LineRead::kLine;
    if (c == '\n') return LineRead::kLine;
    if (line.size() == kMaxScriptLineBytes) return LineRead::kTooLong;
    line += static_cast<char>(c);
  }
}

bool IsAllDigits(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The tick count at the start of a line, or a reason it is not one.
std::optional<std::uint64_t> ParseCount(std::string_view word, std::string& reason) {
  const bool negative = !word.empty() && word.front() == '-';
  const std::string_view digits = negative ? word.substr(1) : word;
  if (!IsAllDigits(digits)) {
    reason = "bad count '" + Printable(word) + "' (expected a whole number of ticks)";
    return std::nullopt;
  }
  std::uint64_t count = 0;
  const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  if (!negative && (failure != std::errc{} || end != digits.data() + digits.size() || count > kMaxTotalTicks)) {
    reason = "count " + Printable(word) + " is too large";
    return std::nullopt;
  }
  if (negative || count < 1) {
    reason = "count " + Printable(word) + " is less than 1";
    return std::nullopt;
  }
  return count;
}

// Splits on blanks; a word starting with '#' ends the line (a trailing comment).
std::vector<std::string_view> WordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at >= line.size() || line[at] == '#') break;
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

}  // namespace

std::optional<int> KeyFromWord(std::string_view word) {
  if (word == "left") return kKeyLeft;
  if (word == "right") return kKeyRight;
  if (word == "space") return kKeySpace;
  if (word == "enter") return kKeyEnter;
  if (!IsAllDigits(word)) return std::nullopt;
  int code = 0;
  const auto [end, failure] = std::from_chars(word.data(), word.data() + word.size(), code);
  if (failure != std::errc{} || end != word.data() + word.size() || code > 255) return std::nullopt;
  return code;
}

std::optional<InputScript> ParseInputScript(std::istream& in, ScriptError& error) {
  InputScript script;
  std::string line;
  int line_number = 0;
  for (;;) {
    const LineRead read = ReadLine(in, line);
    if (read == LineRead::kEnd) break;
    ++line_number;
    if (read == LineRead::kTooLong) {
      error = {line_number, "the line is longer than " + std::to_string(kMaxScriptLineBytes) + " bytes"};
      return std::nullopt;
    }
    if (line_number == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
    if (!line.empty() && line.back() == '\r') line.pop_back();  // scripts saved on Windows
    const std::vector<std::string_view> words = WordsOf(line);
    if (words.empty()) continue;

    std::vector<int> keys;
    std::string reason;
    const std::optional<std::uint64_t> count = ParseCount(words.front(), reason);
    if (!count) {
      error = {line_number, reason};
      return std::nullopt;
    }
    for (std::size_t i = 1; i < words.size(); ++i) {
      const std::string_view word = words[i];
      const std::optional<int> key = KeyFromWord(word);
      if (!key) {
        const bool numeric =
            IsAllDigits(word) || (word.size() > 1 && word.front() == '-' && IsAllDigits(word.substr(1)));
        error = {line_number, numeric ? "key code " + Printable(word) + " is out of range (0 to 255)"
                                      : "unknown key name '" + Printable(word) +
                                            "' (expected left, right, space, enter or a scan code 0 to 255)"};
        return std::nullopt;
      }
      keys.push_back(*key);
    }
    if (script.total_ticks + *count > kMaxTotalTicks) {
      error = {line_number, "the script runs too many ticks in total"};
      return std::nullopt;
    }
    if (!script.runs.Add(*count, keys)) {
      error = {line_number,
               std::string("more than ") + std::to_string(KeyRuns::kMaxKeySets) + " different sets of keys"};
      return std::nullopt;
    }
    script.total_ticks += *count;
  }
  if (in.bad()) {
    error = {line_number + 1, "the file could not be read"};
    return std::nullopt;
  }
  return script;
}

const std::vector<int>& ScriptCursor::NextTick() {
  const std::vector<int>* keys = cursor_.NextTick();
  return keys ? *keys : nothing_held_;
}
