// Reading a recording back: every line is checked, the first bad one is
// named by its number, and a file cut off mid-line is read up to its last
// whole line. Nothing in a file, however broken, can make it throw or
// overflow.
#include <charconv>
#include <string_view>

#include "platform/recording/game_assets.h"
#include "platform/recording/recording.h"
#include "platform/text/language.h"

namespace {

// An empty word is refused, and so is a sign. Callers that go on to Decimal use this first to tell
// a malformed word from a number that is merely too large.
bool IsDigits(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// `maximum` is inclusive. The largest 64-bit number has 20 digits, so longer words are refused
// unread, leading zeros counted. A 20-digit word can still be too big, such as twenty nines;
// from_chars then reports failure instead of wrapping round, and the result is nothing.
std::optional<std::uint64_t> Decimal(std::string_view word, std::uint64_t maximum) {
  if (!IsDigits(word) || word.size() > 20) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, failure] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (failure != std::errc{} || end != word.data() + word.size() || value > maximum) return std::nullopt;
  return value;
}

// Exactly eight digits fill the 32 bits, so the multiplication can't lose anything, and upper-case
// letters are refused. "0000001f" gives 1 * 16 + 15 = 31.
std::optional<std::uint32_t> Hex(std::string_view word) {
  if (word.size() != 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : word) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

// The words are views into `line`, not copies, so they last only as long as its text; Asset also
// relies on this to find where its path begins. A '#' starts a comment only at the beginning of a
// word: "seed 5 #x" gives two words, while "a#b" stays one.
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

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether the last line of a file, cut short before its newline, is the
// start of what the recorder writes first: its opening comment, or the
// header line.
bool StartsTheHeader(std::string_view line) {
  // The test runs backwards: the expected text must start with `line`, so "recor" passes. The CR
  // in `header` admits a file cut between the CR and LF of its first line. A byte order mark with
  // nothing after it leaves an empty line, which doesn't count.
  if (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
  const std::string_view comment = kRecordingOpening;
  const std::string_view header = "recording 1\r";
  return !line.empty() && (comment.starts_with(line) || header.starts_with(line));
}

// LooksLikeRecording judges a file by these words, while LineReader::Read has its own list of
// them. A new kind of header line has to be added in both.
bool IsHeaderWord(std::string_view word) {
  return word == "recording" || word == "game" || word == "seed" || word == "start" || word == "asset" ||
         word == "check" || word == "end" || word == "language";
}

// Reads one line into the recording; the reason it cannot, or empty.
class LineReader {
 public:
  // Keeps a reference, so the recording must outlive the reader. Lines have to be given in file
  // order, because the checks depend on what earlier lines stored.
  explicit LineReader(Recording& recording) : r_(recording) {}
  bool seen_seed() const { return seen_seed_; }

  std::string Read(std::string_view line) {
    const std::vector<std::string_view> words = WordsOf(line);
    // Blank and comment lines are accepted before any other check, so they may stand before the
    // header line and after the end line.
    if (words.empty()) return {};
    const std::string_view first = words.front();
    // Format 0 means that the header line hasn't been read yet; until it is, no other kind of line
    // gets through.
    if (r_.format == 0) {
      if (first != "recording") return "not a recording: it must begin with the header line 'recording 1'";
      if (words.size() != 2 || !IsDigits(words[1])) return "the header line reads 'recording VERSION'";
      const auto format = Decimal(words[1], 1000000);
      // A version of digits only that is past Decimal's bound also ends here, as an unsupported
      // format, not as a malformed header.
      if (!format || *format != static_cast<std::uint64_t>(kRecordingFormat))
        return "recording format " + ShownText(words[1]) + " is not one this program reads (it reads " +
               std::to_string(kRecordingFormat) + ")";
      r_.format = kRecordingFormat;
      return {};
    }
    if (r_.ended) return std::string("'").append(ShownText(first)).append("' after the recording's end line");
    if (first == "game") return Game(words);
    if (first == "seed") return Seed(words);
    if (first == "start") return Start(words);
    if (first == "language") return Language(words);
    if (first == "asset") return Asset(line, words);
    if (first == "check") return Check(words);
    if (first == "end") return End(words);
    if (first == "recording") return "a second 'recording' line";
    // Any other first word is taken as a run's tick count; Run reports it as an unknown line when
    // it isn't a number.
    return Run(words);
  }

 private:
  std::string Game(const std::vector<std::string_view>& words) {
    if (words.size() != 2) return "the game line reads 'game VERSION'";
    r_.game_version = ShownText(words[1]);
    return {};
  }

  std::string Seed(const std::vector<std::string_view>& words) {
    if (seen_seed_) return "a second seed line";
    // The bound is the largest 32-bit value, so the cast below keeps the whole number. A wrong
    // word count gives the same message as a bad number.
    const auto seed = words.size() == 2 ? Decimal(words[1], 0xFFFFFFFFu) : std::nullopt;
    if (!seed) return "the seed line reads 'seed N', N from 0 to 4294967295";
    r_.seed = static_cast<std::uint32_t>(*seed);
    seen_seed_ = true;
    return {};
  }

  std::string Start(const std::vector<std::string_view>& words) {
    if (words.size() != 2) return "the start line reads 'start TIME'";
    r_.start = ShownText(words[1]);
    return {};
  }

  // "language CODE": the frames' texts were drawn in that language.
  std::string Language(const std::vector<std::string_view>& words) {
    if (seen_language_) return "a second language line";
    // Runs are stored as they are read, so an empty list means that no tick has come yet.
    if (r_.runs.size() != 0) return "the language line comes before the first tick";
    const auto language = words.size() == 2 ? LanguageFromCode(words[1]) : std::nullopt;
    if (!language) return "the language line reads 'language ja' or 'language en'";
    r_.language = *language;
    seen_language_ = true;
    return {};
  }

  // "asset SIZE CRC PATH" or "asset - - PATH"; the path is the rest of the
  // line, blanks and all.
  std::string Asset(std::string_view line, const std::vector<std::string_view>& words) {
    if (words.size() < 4) return "the asset line reads 'asset SIZE CRC32 PATH'";
    RecordedAsset asset;
    if (words[1] == "-" && words[2] == "-") {
      asset.found = false;
    } else {
      const auto size = Decimal(words[1], kMaxRecordingTicks);
      const auto crc = Hex(words[2]);
      if (!size || !crc) return "the asset line reads 'asset SIZE CRC32 PATH' (CRC32 in 8 hex digits)";
      asset.found = true;
      asset.size = *size;
      asset.crc32 = *crc;
    }
    // The fourth word points into `line`, so the difference of the two pointers is its offset. For
    // "asset 10 0000001f a b" that is 18, and the path is "a b". A '#' after the path's first
    // character stays part of it too.
    const std::string_view path = line.substr(static_cast<std::size_t>(words[3].data() - line.data()));
    // The size limit itself isn't used here: having one is what marks a path as a game file.
    if (!GameAssetMaxBytes(path)) return "asset '" + ShownText(path) + "' is not one of the game's files";
    asset.path = std::string(path);
    if (r_.assets.size() >= 64) return "more than 64 asset lines";
    r_.assets.push_back(std::move(asset));
    return {};
  }

  // The ticks before it: what the runs so far add up to.
  std::string TickWord(std::string_view word, const char* what, std::uint64_t& tick) {
    const auto value = Decimal(word, kMaxRecordingTicks);
    if (!value) return std::string("the ") + what + "'s tick '" + ShownText(word) + "' is not a tick number";
    // Ticks in the file are redundant on purpose: after runs of 3 and 5 ticks, a check or end line
    // must name 8. A lost or altered run thus shows at the next such line. `tick` is set only on
    // success.
    if (*value != r_.total_ticks)
      return std::string("the ") + what + " names tick " + std::to_string(*value) + " but the runs before it hold " +
             std::to_string(r_.total_ticks) + " ticks";
    tick = *value;
    return {};
  }

  std::string Check(const std::vector<std::string_view>& words) {
    if (words.size() != 6 || words[2] != "state" || words[4] != "screen")
      return "the checkpoint line reads 'check TICK state CRC32 screen CRC32'";
    Checkpoint checkpoint;
    if (std::string why = TickWord(words[1], "checkpoint", checkpoint.tick); !why.empty()) return why;
    const auto state = Hex(words[3]);
    const auto screen = Hex(words[5]);
    if (!state || !screen) return "a checkpoint's checksums are 8 lower-case hex digits";
    // Comparing with the last checkpoint is enough: each one's tick equals the running total,
    // which never goes down, so an equal tick can only be the one just before.
    if (!r_.checkpoints.empty() && r_.checkpoints.back().tick == checkpoint.tick)
      return "a second checkpoint at tick " + std::to_string(checkpoint.tick);
    checkpoint.state = *state;
    checkpoint.screen = *screen;
    r_.checkpoints.push_back(checkpoint);
    return {};
  }

  std::string End(const std::vector<std::string_view>& words) {
    if (words.size() != 2) return "the end line reads 'end TICKS'";
    std::uint64_t tick = 0;
    if (std::string why = TickWord(words[1], "end line", tick); !why.empty()) return why;
    // Set only once the tick count agrees. The end line isn't required: ParseRecording also
    // returns a recording without one, with `ended` left unset.
    r_.ended = true;
    return {};
  }

  std::string Run(const std::vector<std::string_view>& words) {
    // The seed must come before the first run. Only a numeric first word gets the message about
    // the seed, so a misspelt header word is still reported as unknown.
    if (!seen_seed_) {
      return IsDigits(words.front()) ? "the header has no seed line before the first tick"
                                     : "unknown line '" + ShownText(words.front()) + "'";
    }
    if (!IsDigits(words.front())) return "unknown line '" + ShownText(words.front()) + "'";
    const auto count = Decimal(words.front(), kMaxRecordingTicks);
    // The word is known to be all digits, so failure here can only mean that it is over the limit.
    if (!count) return "count " + ShownText(words.front()) + " is too large";
    if (*count < 1) return "count 0: a run holds at least one tick";
    // Checked before anything is stored, so the total never passes kMaxRecordingTicks, however
    // many runs there are.
    if (r_.total_ticks + *count > kMaxRecordingTicks) return "the recording runs too many ticks in total";
    // A count alone is valid: it is a run with no keys held.
    std::vector<int> keys;
    for (std::size_t i = 1; i < words.size(); ++i) {
      const auto key = KeyFromName(words[i]);
      if (!key) return "unknown key '" + ShownText(words[i]) + "' (left, right, space, enter or a scan code 0 to 255)";
      keys.push_back(*key);
    }
    if (!r_.runs.Add(*count, keys))
      return std::string("more than ") + std::to_string(KeyRuns::kMaxKeySets) + " different sets of keys";
    // Added only after the run is stored, so the total matches the runs that TickWord compares
    // against.
    r_.total_ticks += *count;
    return {};
  }

  Recording& r_;
  // Kept apart from the value because 0 is a valid seed.
  bool seen_seed_ = false;
  bool seen_language_ = false;
};

}  // namespace

// A quick guess from the start of the text, with no checking of what follows; ParseRecording does
// that. The first line holding a word decides, so a file may open with other comments or blank
// lines.
bool LooksLikeRecording(std::string_view text) {
  std::size_t at = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  if (text.substr(at).starts_with(kRecordingOpening)) return true;
  if (text.find('\n') == std::string_view::npos && StartsTheHeader(text)) return true;  // cut short
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const auto words = WordsOf(text.substr(at, end - at));
    if (!words.empty()) {
      std::string_view first = words.front();
      // WordsOf splits only at spaces and tabs, so in a CR LF file a lone word keeps its CR and
      // wouldn't match.
      if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
      return IsHeaderWord(first);
    }
    at = end + 1;
  }
  return false;
}

// Every return without a recording sets `error`. Bytes come straight from the stream's buffer, so
// both the whole input and each line are held to their bounds while being read, before much memory
// is taken.
std::optional<Recording> ParseRecording(std::istream& in, std::string& error) {
  Recording recording;
  LineReader reader(recording);
  std::streambuf* const source = in.rdbuf();
  std::string line;
  int number = 0;
  std::uint64_t read = 0;
  bool opened = false;  // by the recorder's opening comment
  while (source != nullptr) {
    line.clear();
    // One line, refused as soon as it passes the bound: a file with no
    // newline (/dev/zero) is never read further.
    bool whole = false;
    for (int c = source->sbumpc(); c != EOF; c = source->sbumpc()) {
      if (++read > kMaxInputBytes) {
        error = std::string("longer than ") + std::to_string(kMaxInputBytes >> 20) +
                " MB: not a recording this program reads";
        return std::nullopt;
      }
      if (c == '\n') {
        whole = true;
        break;
      }
      // The bound is on what the line says: one byte more is taken only
      // when it is the CR of a CR LF.
      if (line.size() > kMaxRecordingLine || (line.size() == kMaxRecordingLine && c != '\r')) {
        error = std::string("line ") + std::to_string(number + 1) + ": longer than " +
                std::to_string(kMaxRecordingLine) + " bytes";
        return std::nullopt;
      }
      line += static_cast<char>(c);
    }
    // Nothing was read after the last newline, so the file ended cleanly and no line is counted.
    if (line.empty() && !whole) break;  // the end of the file
    ++number;
    // A last line without its newline is dropped even if it looks complete: "end 80" might be the
    // start of "end 800".
    if (!whole) {
      // Cut off mid-line (a crash or a power cut while writing): the
      // recording is what came before.
      recording.incomplete_line = number;
      // Leaves the partial text in `line`, which the missing-header check after the loop still
      // needs.
      break;
    }
    if (number == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
    if (number == 1) opened = line.starts_with(kRecordingOpening);  // saved by an editor
    // Done before Read, since otherwise the CR would stick to the last word and a number there
    // would be refused.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (const std::string why = reader.Read(line); !why.empty()) {
      error = "line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    }
  }
  if (in.bad()) {
    error = "line " + std::to_string(number + 1) + ": the file could not be read";
    return std::nullopt;
  }
  // Only blank lines, comments or a cut first line lead here, as Read refuses any other line
  // before the header.
  if (recording.format == 0) {
    const bool cut = opened || (recording.incomplete_line == number && StartsTheHeader(line));
    error = number == 0 ? "the file is empty: not a recording"
            : cut ? std::string("line ") + std::to_string(number) + ": the recording is cut short before its header"
                  : "not a recording: it has no header line 'recording 1'";
    return std::nullopt;
  }
  // Run already demands a seed before the first tick, so this catches recordings that end before
  // any run.
  if (!reader.seen_seed()) {
    error = "line " + std::to_string(number) + ": the header has no seed line (the recording ends before it)";
    return std::nullopt;
  }
  return recording;
}
