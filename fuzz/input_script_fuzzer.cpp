// The replay tool's input script: any bytes are either a script or an error
// with a line number, and a script walks tick by tick without surprises.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  KeyFromWord(text);

  std::istringstream in(text);
  ScriptError error;
  const auto script = ParseInputScript(in, error);
  if (!script) {
    if (error.line < 1 || error.reason.empty()) std::abort();
    return 0;
  }

  // The walk past the end holds nothing; every key held is a scan code.
  ScriptCursor cursor(*script);
  const std::uint64_t walk = std::min<std::uint64_t>(script->total_ticks + 2, 4096);
  for (std::uint64_t tick = 0; tick < walk; ++tick) {
    const auto& keys = cursor.NextTick();
    for (int key : keys) {
      if (key < 0 || key > 255) std::abort();
    }
    if (tick >= script->total_ticks && !keys.empty()) std::abort();
  }
  return 0;
}
