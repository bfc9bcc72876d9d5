// Copies the game's globals and a checksum of its back screen into a trace
// record.
#include "tick_snapshot.h"

#include <array>
#include <utility>

#include "game_state/game_state.h"
#include "platform/drawing/screen_checksum.h"

std::string SoundNameOf(int handle, const SoundHandles& handles) {
  const std::array<std::pair<int, const char*>, 4> variables = {{
      {handles.title, "snd_title"},
      {handles.battle, "snd_battle"},
      {handles.clear, "snd_clear"},
      {handles.over, "snd_over"},
  }};
  std::string name;
  for (const auto& [value, variable] : variables) {
    if (value != handle) continue;
    // A second match makes the name ambiguous. With handles 3, 4, 5 and 6, looking up 5 gives
    // snd_clear; with title and battle both -1, looking up -1 gives an empty name.
    if (!name.empty()) return {};
    name = variable;
  }
  return name;
}

TickRecord CaptureTick(std::uint64_t tick, const std::vector<SoundRequest>& requests, long long flips) {
  TickRecord r;
  r.tick = tick;
// The left side is the record's field and the right side the global of the same name. The record
// declares its fields from the same lists, so a variable added there is captured without a change
// here.
#define CAPTURE_SCALAR(type, name, start) r.name = name;
#define CAPTURE_SHOT(name) r.name = name;
  GAME_STATE_SCALARS(CAPTURE_SCALAR)
  GAME_STATE_ENEMY_SHOTS(CAPTURE_SHOT)
#undef CAPTURE_SCALAR
#undef CAPTURE_SHOT
  const SoundHandles handles{snd_title, snd_battle, snd_clear, snd_over};
  for (const SoundRequest& request : requests) {
    if (request.op == SoundRequest::Op::kLoad) continue;  // loads come before the first tick
    const bool play = request.op == SoundRequest::Op::kPlay;
    r.sounds.push_back({play, SoundNameOf(request.sound, handles), play ? request.mode : 0});
  }
  r.flips = flips;
  // The screen is read as it stands at this call, so capture must happen before the next tick
  // draws.
  r.screen_crc32 = ScreenChecksum(BackScreen());
  return r;
}
