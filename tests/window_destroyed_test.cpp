// The real window host on a display of its own, through SDL's X11 driver:
// another program destroys the game's window between two ticks. A frame
// about to be drawn must hear of it first (a software GL driver can crash
// drawing for a window that is gone), and the next tick ends the game.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/lifetime/display_loss.h"
#include "support/log_file.h"
#include "support/portable.h"
#include "support/posix_child.h"
#include "support/virtual_display.h"

namespace {

using namespace std::chrono_literals;

TEST(WindowDestroyedElsewhere, IsHeardBeforeTheNextFrameInBothWaysOfPresenting) {
  if (!std::filesystem::exists("/usr/bin/Xvfb") || !std::filesystem::exists("/usr/bin/xdotool"))
    GTEST_SKIP() << "needs Xvfb and xdotool (apt-get install xvfb xdotool)";
  VirtualDisplay display;
  ASSERT_TRUE(display.running()) << ReadFile("xvfb.txt");
  const char* outer = SDL_getenv("DISPLAY");
  const std::string outer_display = outer ? outer : "";
  SDL_setenv("DISPLAY", display.name().c_str(), 1);
  SDL_setenv("SDL_VIDEODRIVER", "x11", 1);
  // Both ways of presenting: a vsynced renderer replaces the window it was
  // made for with a new one.
  for (const char* present : {"surface", "vsync"}) {
    SCOPED_TRACE(present);
    SDL_setenv("PELLATINE_PRESENT", present, 1);
    std::unique_ptr<Host> host = MakeSdlHost();
    std::string why;
    ASSERT_TRUE(host->Open(true, why)) << why;
    host->SetCaption("Pellatine destroyed elsewhere");
    KeyboardState keys{};
    ASSERT_TRUE(host->Pump(keys, {}));

    PosixChild destroy(
        {"/usr/bin/xdotool", "search", "--sync", "--name", "Pellatine destroyed elsewhere", "windowclose"},
        {"DISPLAY=" + display.name()}, "xdotool.txt");
    ASSERT_EQ(destroy.WaitFor(10000ms), 0) << ReadFile("xdotool.txt");
    // xdotool ends once the display has destroyed the window, so its
    // notice is already on the game's connection: a frame about to be drawn
    // now must hear of it first.
    EXPECT_TRUE(WindowDestroyedElsewhere()) << "the notice of the window's destruction went unheard";
    EXPECT_FALSE(host->Pump(keys, {})) << "the game went on without its window";
    host->Close();
  }
  UnsetEnv("PELLATINE_PRESENT");
  UnsetEnv("SDL_VIDEODRIVER");
  if (outer_display.empty()) {
    UnsetEnv("DISPLAY");
  } else {
    SDL_setenv("DISPLAY", outer_display.c_str(), 1);
  }
}

}  // namespace
