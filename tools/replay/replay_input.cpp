// Reading the input into memory once, bounded, and parsing it from there.
#include "replay_input.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <streambuf>

#include "platform/command_line/utf8_arguments.h"
#include "platform/recording/input_file.h"

namespace {

// Reads the whole input into `text`. Empty when it fits; otherwise why not,
// as it follows the input's name (": ..." or ":LINE: ...").
std::string ReadBounded(std::istream& in, std::string& text) {
  std::streambuf* const source = in.rdbuf();
  if (source == nullptr) return {};
  int line = 1;
  std::size_t line_bytes = 0;
  for (int c = source->sbumpc(); c != std::char_traits<char>::eof(); c = source->sbumpc()) {
    if (text.size() == kMaxInputBytes) {
      return std::string(": longer than ") + std::to_string(kMaxInputBytes >> 20) +
             " MB: neither a script nor a recording this program reads";
    }
    text += static_cast<char>(c);
    if (c == '\n') {
      ++line;
      line_bytes = 0;
    } else if (++line_bytes > kMaxScriptLineBytes) {
      return std::string(":") + std::to_string(line) + ": the line is longer than " +
             std::to_string(kMaxScriptLineBytes) + " bytes";
    }
  }
  return {};
}

// The text as a stream, with no copy of it.
class TextBuffer : public std::streambuf {
 public:
  explicit TextBuffer(std::string& text) { setg(text.data(), text.data(), text.data() + text.size()); }
};

std::optional<ReplayInput> LoadInput(const std::string& path, bool ticks_given, std::string& error) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (path != "-") {
    if (std::string why; !OpenInputFile(path, file, why)) {
      error = "cannot read the input '" + path + "': " + why;
      return std::nullopt;
    }
    in = &file;
  }
  std::string text;
  // A file's own size, where it has one, so the text never needs twice the room.
  std::error_code unknown;
  if (const auto size = std::filesystem::file_size(PathFromUtf8(path), unknown); !unknown && path != "-")
    text.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, kMaxInputBytes)));
  if (const std::string why = ReadBounded(*in, text); !why.empty()) {
    error = path + why;
    return std::nullopt;
  }
  if (in->bad()) {
    error = "cannot read the input '" + path + "'";
    return std::nullopt;
  }
  if (text.empty() && !ticks_given) {
    error = path + ": the input is empty: neither a script nor a recording (a recording cut short?)";
    return std::nullopt;
  }
  TextBuffer buffer(text);
  std::istream reader(&buffer);
  ReplayInput input;
  if (LooksLikeRecording(text)) {
    input.recording = ParseRecording(reader, error);
    if (!input.recording) {
      error = path + ": " + error;
      return std::nullopt;
    }
    input.script.runs = std::move(input.recording->runs);
    input.script.total_ticks = input.recording->total_ticks;
    return input;
  }
  ScriptError script_error;
  auto script = ParseInputScript(reader, script_error);
  if (!script) {
    error = path + ":" + std::to_string(script_error.line) + ": " + script_error.reason;
    return std::nullopt;
  }
  input.script = std::move(*script);
  return input;
}

}  // namespace

std::optional<ReplayInput> LoadReplayInput(const std::string& path, bool ticks_given, std::string& error) {
  try {
    return LoadInput(path, ticks_given, error);
  } catch (const std::bad_alloc&) {
    // Within the bounds, only where memory is scarce already.
    error = "not enough memory to read the input '" + path + "'";
    return std::nullopt;
  }
}
