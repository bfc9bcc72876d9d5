// What the trace says about one tick: the game state as the tick left it,
// the sound requests made during it, how many times it flipped, and a
// checksum of the back screen it left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game_state/game_state.h"

struct SoundRecord {
  bool play = true;   // false for a stop
  std::string sound;  // the handle's variable name; empty when it names none
  int mode = 0;       // play mode; unused for a stop
};

struct TickRecord {
  std::uint64_t tick = 0;
  // The game's variables under their own names (the lists in game_state.h).
#define TICK_RECORD_SCALAR(type, name, start) type name{};
#define TICK_RECORD_SHOT(name) EnemyShot name{};
  GAME_STATE_SCALARS(TICK_RECORD_SCALAR)
  GAME_STATE_ENEMY_SHOTS(TICK_RECORD_SHOT)
#undef TICK_RECORD_SCALAR
#undef TICK_RECORD_SHOT
  std::vector<SoundRecord> sounds;
  long long flips = 0;
  std::uint32_t screen_crc32 = 0;  // CRC-32 of the back screen's RGB bytes, row by row
};
