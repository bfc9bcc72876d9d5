// What the trace says about one tick: the game state as the tick left it,
// the sound requests made during it, and how many times it flipped.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ShotRecord {
  std::int32_t active = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t timer = 0;
};

struct SoundRecord {
  bool play = true;   // false for a stop
  std::string sound;  // the handle's variable name; empty when it names none
  int mode = 0;       // play mode; unused for a stop
};

struct TickRecord {
  std::uint64_t tick = 0;
  std::int32_t scene = 0;
  std::int32_t title_ticks = 0;
  std::int32_t battle_ticks = 0;
  std::int32_t clear_ticks = 0;
  std::int32_t over_ticks = 0;
  std::int32_t defeat_count = 0;
  std::int32_t retry_count = 0;
  std::int32_t player_x = 0;
  bool player_shot_active = false;
  std::int32_t player_shot_x = 0;
  std::int32_t player_shot_y = 0;
  std::int32_t enemy_x = 0;
  std::int32_t enemy_dx = 0;
  std::array<ShotRecord, 4> shots{};  // a, b, c, d
  std::vector<SoundRecord> sounds;
  long long flips = 0;
};
