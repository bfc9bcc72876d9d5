// Reading the replay's options and checking each value before anything runs.
#include "command_line.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/command_line/utf8_arguments.h"
#include "platform/text/language.h"

namespace {

// A plain decimal number no larger than `maximum`: no sign, no spaces, no hex.
std::optional<std::uint64_t> ParseDecimal(const std::string& text, std::uint64_t maximum) {
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for 64 bits sets `failure` and is refused like any other, not wrapped round
  // to a small one.
  if (failure != std::errc{} || end != text.data() + text.size() || value > maximum) return std::nullopt;
  return value;
}

// Whether two paths name the same file, or would once made: through links,
// "./", "..", or a folder reached by another way.
bool SamePlace(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  // Asks the file system itself, which is the only way to recognise a second hard link. It can
  // answer yes only when the files exist; an output not made yet falls through to the comparison
  // of resolved names.
  if (std::filesystem::equivalent(a, b, error)) return true;
  auto resolved = [](const std::filesystem::path& path) {
    std::error_code failure;
    // Made absolute first, because weakly_canonical can leave a name relative when none of it
    // exists yet: "out.json" would then differ from the same file given with its full path.
    std::filesystem::path absolute = std::filesystem::absolute(path, failure);
    if (failure) return path.lexically_normal();
    // Follows links in the part that exists and tidies the rest as text. With "link" leading to
    // /data, "link/new.json" becomes /data/new.json even before new.json is made.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, failure);
    return failure ? absolute.lexically_normal() : canonical;
  };
  return resolved(a) == resolved(b);
}

// Option values are UTF-8. Without this overload a std::string would turn into a path by itself,
// read in the platform's own narrow encoding.
bool SamePlace(const std::string& a, const std::string& b) { return SamePlace(PathFromUtf8(a), PathFromUtf8(b)); }
bool SamePlace(const std::string& a, const std::filesystem::path& b) { return SamePlace(PathFromUtf8(a), b); }

// A word of the command line as an error shows it: control bytes as \xNN
// (so no argument can drive the terminal), text of any script as it is,
// and of a long word only its first 60 bytes, cut where a character starts.
std::string Quoted(const std::string& word) {
  static constexpr char kHex[] = "0123456789abcdef";
  constexpr std::size_t kShownBytes = 60;
  // Stepping back over continuation bytes drops a character that straddles the limit whole: if a
  // two-byte character starts at byte 59, the cut moves from 60 to 59.
  std::size_t end = std::min(word.size(), kShownBytes);
  while (end < word.size() && end > 0 && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80) --end;
  std::string shown;
  for (std::size_t i = 0; i < end; ++i) {
    // As a signed char, each byte of a non-ASCII character would be negative, pass for a control
    // byte below 0x20 and be escaped.
    const auto byte = static_cast<unsigned char>(word[i]);
    if (byte < 0x20 || byte == 0x7F) {
      shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    } else {
      shown += word[i];
    }
  }
  return end < word.size() ? shown + "..." : shown;
}

}  // namespace

// "-" stands for a standard stream, so an input or trace given that way can clash with no file.
// For the frame folder "-" has no such meaning and is compared like any other name.
std::optional<std::string> OutputClashingWithInput(const ReplayOptions& options) {
  const bool input_file = options.input_path != "-";
  const bool trace_file = options.trace_path && *options.trace_path != "-";
  if (trace_file && input_file && SamePlace(*options.trace_path, options.input_path))
    return "the trace file '" + *options.trace_path + "' is the input '" + options.input_path +
           "': the trace would overwrite it; choose another name";
  if (options.frames_dir && input_file && SamePlace(*options.frames_dir, options.input_path))
    return "the frame folder '" + *options.frames_dir + "' is the input '" + options.input_path +
           "'; choose another name";
  if (trace_file && options.frames_dir && SamePlace(*options.trace_path, *options.frames_dir))
    return "the trace file '" + *options.trace_path + "' is the frame folder '" + *options.frames_dir +
           "'; choose another name";
  return std::nullopt;
}

// Only the two outputs are compared with the log; a trace to standard output is skipped.
std::optional<std::string> OutputClashingWithLog(const ReplayOptions& options, const std::filesystem::path& log,
                                                 const std::string& whose) {
  if (log.empty()) return std::nullopt;  // no log is written
  if (options.trace_path && *options.trace_path != "-" && SamePlace(*options.trace_path, log)) {
    return "the trace file '" + *options.trace_path + "' is " + whose + " (" + Utf8FromPath(log) +
           "); choose another name";
  }
  if (options.frames_dir && SamePlace(*options.frames_dir, log)) {
    return "the frame folder '" + *options.frames_dir + "' is " + whose + " (" + Utf8FromPath(log) +
           "); choose another name";
  }
  return std::nullopt;
}

std::string UsageText() {
  // The defaults and ranges in this text are typed by hand; a change to ReplayOptions or to the
  // limits in ParseCommandLine has to be repeated here.
  return "usage: pellatine-replay [--seed N] [--language ja|en] [--ticks N] [--trace FILE] [--frames DIR] [--every K]\n"
         "                        INPUT\n"
         "  --seed N      seed for the game's random numbers, 0 to 4294967295 (default 0)\n"
         "  --language L  draw the texts in ja (the game's own, the default) or en\n"
         "  --ticks N     run exactly N ticks, holding nothing past the script's end\n"
         "  --trace FILE  write one JSON line per tick (\"-\" for standard output)\n"
         "  --frames DIR  save the screen as DIR/<tick>.png (DIR is created if missing)\n"
         "  --every K     with --frames, save only every K-th tick (default 1)\n"
         "  --help        print this and end; --version prints the version\n"
         "  INPUT         lines of \"COUNT [KEY ...]\"; KEY is left, right, space, enter or a scan code 0-255;\n"
         "                or a play's recording, replayed with its own seed and checked at every checkpoint\n";
}

// PELLATINE_VERSION comes from the project's version in CMake.
std::string VersionText() { return "pellatine-replay " PELLATINE_VERSION "\n"; }

// Goes through the arguments once from left to right, so a repeated option keeps its last value
// and the first error found is the one reported. Clashes between files are not looked for here;
// the OutputClashingWith functions do that on the finished options.
std::optional<ReplayOptions> ParseCommandLine(const std::vector<std::string>& arguments, std::string& error) {
  ReplayOptions options;
  std::optional<std::string> input;
  bool options_ended = false;

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" is an input, not an option. After "--" even a name that starts with a dash is
    // one, as in "-- -take.txt".
    if (options_ended || argument == "-" || argument.rfind("-", 0) != 0) {
      if (input) {
        error = "more than one input script given ('" + Quoted(*input) + "' and '" + Quoted(argument) + "')";
        return std::nullopt;
      }
      input = argument;
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    // Returns at once, so no input is required and later arguments go unread. A mistake before it
    // still wins: "--bogus --help" is an error.
    if (argument == "--help" || argument == "-h") {
      options.help = true;
      return options;
    }
    if (argument == "--version") {
      options.version = true;
      return options;
    }

    // "--name value" or "--name=value".
    std::string name = argument;
    std::optional<std::string> value;
    // Only the first '=' splits, so "--trace=a=b.json" names the file "a=b.json". "--trace=" gives
    // an empty value, not a missing one, and does not take the next argument.
    if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    // Checked before a value is fetched, so a misspelt last option is called unknown and not short
    // of a value. The chain below relies on this list: its final else takes whatever name is left
    // to be --frames, so a new option needs both an entry here and a branch of its own.
    const bool known = name == "--seed" || name == "--ticks" || name == "--trace" || name == "--frames" ||
                       name == "--every" || name == "--language";
    if (!known) {
      error = "unknown option '" + Quoted(argument) + "'";
      return std::nullopt;
    }
    if (!value) {
      if (i + 1 >= arguments.size()) {
        error = "option " + Quoted(name) + " needs a value";
        return std::nullopt;
      }
      // The next argument is taken whatever it looks like, which lets "--trace -" work; it also
      // means "--trace --ticks" names a file "--ticks".
      value = arguments[++i];
    }

    if (name == "--seed") {
      // The maximum given here is what keeps the narrowing to 32 bits below from losing anything.
      const auto seed = ParseDecimal(*value, std::numeric_limits<std::uint32_t>::max());
      if (!seed) {
        error = "--seed wants a whole number from 0 to 4294967295, not '" + Quoted(*value) + "'";
        return std::nullopt;
      }
      options.seed = static_cast<std::uint32_t>(*seed);
      // Tells an explicit "--seed 0" from the default, which is also 0.
      options.seed_given = true;
    } else if (name == "--language") {
      options.language = LanguageFromCode(*value);
      if (!options.language) {
        error = "--language wants ja or en, not '" + *value + "'";
        return std::nullopt;
      }
    } else if (name == "--ticks") {
      // The limit itself, 281474976710656, is still accepted. The 1 must be 64 bits wide, since
      // shifting a 32-bit int by 48 is undefined.
      const auto ticks = ParseDecimal(*value, std::uint64_t{1} << 48);
      if (!ticks) {
        error = "--ticks wants a whole number of ticks, not '" + Quoted(*value) + "'";
        return std::nullopt;
      }
      options.ticks = *ticks;
    } else if (name == "--every") {
      const auto every = ParseDecimal(*value, std::uint64_t{1} << 48);
      // ParseDecimal has only an upper limit, so zero is turned away here.
      if (!every || *every < 1) {
        error = "--every wants a whole number of at least 1, not '" + Quoted(*value) + "'";
        return std::nullopt;
      }
      options.frame_every = *every;
    } else if (value->empty()) {
      error = "option " + Quoted(name) + " needs a non-empty value";
      return std::nullopt;
    } else if (name == "--trace") {
      options.trace_path = *value;
    } else {
      options.frames_dir = *value;
    }
  }

  // Checked only after the loop, so a faulty option is reported ahead of a missing input.
  if (!input) {
    error = "no input script given";
    return std::nullopt;
  }
  options.input_path = *input;
  return options;
}
