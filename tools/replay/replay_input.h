// Reading the replay's input, a script or a play's recording, as outside
// input: the whole of it is bounded (kMaxInputBytes, and no line longer
// than kMaxScriptLineBytes), so /dev/zero, /dev/urandom or an endless pipe
// ends promptly with a message, and it is held once, as compact runs, so
// the memory stays in proportion to the file.
#pragma once

#include <optional>
#include <string>

#include "input_script.h"
#include "platform/recording/recording.h"

// What to replay: a script, or a recording (whose runs become the script's,
// moved, not copied).
struct ReplayInput {
  InputScript script;
  std::optional<Recording> recording;
};

// Reads the input `path` names ("-" for standard input). Nothing, with one
// line saying why in `error`, when it cannot be replayed. An empty input is
// refused unless `ticks_given` (a run of that many ticks holding nothing).
std::optional<ReplayInput> LoadReplayInput(const std::string& path, bool ticks_given, std::string& error);
