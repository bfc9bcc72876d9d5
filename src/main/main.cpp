// Pellatine: one player along the bottom of a 640 x 480 window shoots at an
// enemy sweeping along the top, which drops shots from four launchers. Five
// hits win the round; one shot on the player loses it. Title, battle, game
// clear or game over, then Enter resets the round and the title comes back.
//
// The game is a handful of scene routines (src/scenes) over a flat set of
// globals (src/game_state), driven by one frame loop (src/main); everything
// that touches the system is in the platform layer (src/platform).
#include "main/frame_loop.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  // --help, --version and mistakes end here, before any window.
  if (const int exit_code = ReadCommandLine(argc, argv); exit_code >= 0) return exit_code;
  return RunGame();
}
