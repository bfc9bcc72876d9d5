// Reading the game's globals into a trace record after a tick, and naming
// the sound handles its requests carried.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawing/pixel_buffer.h"
#include "platform/headless.h"
#include "tick_record.h"

// The four sound handle variables, in the order snd_title, snd_battle,
// snd_clear, snd_over.
struct SoundHandles {
  int title = -1;
  int battle = -1;
  int clear = -1;
  int over = -1;
};

// The name of the one handle variable holding `handle`. Empty when none
// does, or when several do (sounds that failed to load all hold -1), since
// then the handle alone cannot say which sound the game meant.
std::string SoundNameOf(int handle, const SoundHandles& handles);

// The game state and the back screen as they stand now, with the tick's
// sound requests and flips.
TickRecord CaptureTick(std::uint64_t tick, const std::vector<SoundRequest>& requests, long long flips);
