// The replay's input script: which keys are held on which ticks. Each line
// that is not blank and not a comment reads "COUNT [KEY ...]" and holds
// exactly those keys for the next COUNT ticks. Lines may end in CR LF, the
// first may start with a UTF-8 byte-order mark, and no line may be longer
// than kMaxScriptLineBytes.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recording/key_runs.h"

// Runs of ticks that each hold the same keys (DirectInput scan codes).
struct InputScript {
  KeyRuns runs;
  std::uint64_t total_ticks = 0;
};

// Longer lines are refused: a script is short lines of words, and a file
// with no newline at all must not fill the memory.
inline constexpr std::size_t kMaxScriptLineBytes = std::size_t{1} << 20;

// Why a script was rejected, with the 1-based line it was found on. The
// reason shows the script's own bytes only as printable ASCII (\xNN for
// any other byte).
struct ScriptError {
  int line = 0;
  std::string reason;
};

// The scan code a key word names: "left", "right", "space", "enter", or a
// decimal scan code 0 to 255. Empty when the word names no key.
std::optional<int> KeyFromWord(std::string_view word);

// Reads a whole script. The first malformed line stops the reading and is
// reported in `error`.
std::optional<InputScript> ParseInputScript(std::istream& in, ScriptError& error);

// Walks a script tick by tick; past its end nothing is held.
class ScriptCursor {
 public:
  explicit ScriptCursor(const InputScript& script) : cursor_(script.runs) {}

  // The keys of the next tick, advancing past it.
  const std::vector<int>& NextTick();

 private:
  KeyRunCursor cursor_;
  std::vector<int> nothing_held_;
};
