// The audio context SDL plays through (the page makes it, see
// packaging/web/shell.html). A context started before the player's first
// key stays suspended until then, as browsers require: starting it again
// from here is then refused, and the first key starts it as before.
#include "platform/sound/page_audio.h"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(void, SetPageAudioRunning, (bool running), {
  const context = Module.SDL2 && Module.SDL2.audioContext;
  if (!context || !context.suspend) return;
  if (running) {
    context.resume().catch(function() {});
  } else {
    context.suspend();
  }
});
// clang-format on

}  // namespace

void StopPageAudio() { SetPageAudioRunning(false); }

void StartPageAudio() { SetPageAudioRunning(true); }
