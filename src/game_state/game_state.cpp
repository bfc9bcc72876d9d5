// The game's globals, defined with their start values from the one list in
// game_state.h, and the reset between rounds.
#include "game_state/game_state.h"

// One set of lists is expanded three times with different macros, to define the globals, to
// restore them and to hash them, so a variable added to a list joins all its expansions.
// ResetRound is written out by hand and needs its own line for anything a new round must restore.
#define GAME_STATE_DEFINE_SCALAR(type, name, start) type name = start;
#define GAME_STATE_DEFINE_SHOT(name) EnemyShot name = {0, 0, 0, 0};
#define GAME_STATE_DEFINE_HANDLE(name) int name = -1;
GAME_STATE_SCALARS(GAME_STATE_DEFINE_SCALAR)
GAME_STATE_ENEMY_SHOTS(GAME_STATE_DEFINE_SHOT)
GAME_STATE_ASSET_HANDLES(GAME_STATE_DEFINE_HANDLE)
#undef GAME_STATE_DEFINE_SCALAR
#undef GAME_STATE_DEFINE_SHOT
#undef GAME_STATE_DEFINE_HANDLE

void InitGameState() {
// Without the type these expand to assignments; with it they would declare locals that hide the
// globals.
#define GAME_STATE_START_SCALAR(type, name, start) name = start;
#define GAME_STATE_START_SHOT(name) name = {0, 0, 0, 0};
#define GAME_STATE_START_HANDLE(name) name = -1;
  GAME_STATE_SCALARS(GAME_STATE_START_SCALAR)
  GAME_STATE_ENEMY_SHOTS(GAME_STATE_START_SHOT)
  GAME_STATE_ASSET_HANDLES(GAME_STATE_START_HANDLE)
#undef GAME_STATE_START_SCALAR
#undef GAME_STATE_START_SHOT
#undef GAME_STATE_START_HANDLE
}

namespace {

void AddToChecksum(std::uint32_t& sum, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) {
    // Shifting takes the low byte first on any machine, so 1 feeds in 1, 0, 0, 0. The unsigned
    // product wraps modulo 2^32.
    sum = (sum ^ ((bits >> shift) & 0xFFu)) * 16777619u;
  }
}

}  // namespace

std::uint32_t GameStateChecksum() {
  std::uint32_t sum = 2166136261u;
// A bool is widened to four bytes, 0 or 1. Asset handles are not summed, so their values never
// alter the result.
#define GAME_STATE_SUM_SCALAR(type, name, start) AddToChecksum(sum, static_cast<std::int32_t>(name));
#define GAME_STATE_SUM_SHOT(name)  \
  AddToChecksum(sum, name.active); \
  AddToChecksum(sum, name.x);      \
  AddToChecksum(sum, name.y);      \
  AddToChecksum(sum, name.timer);
  GAME_STATE_SCALARS(GAME_STATE_SUM_SCALAR)
  GAME_STATE_ENEMY_SHOTS(GAME_STATE_SUM_SHOT)
#undef GAME_STATE_SUM_SCALAR
#undef GAME_STATE_SUM_SHOT
  return sum;
}

void ResetRound() {
  retry_count += 1;
  shot_b.x = 0;
  shot_b.y = 0;
  shot_a.x = 0;
  shot_a.y = 0;
  shot_c.x = 0;
  shot_c.y = 0;
  shot_d.x = 0;
  shot_d.y = 0;
  shot_b.active = 0;
  shot_a.active = 0;
  shot_c.active = 0;
  shot_d.active = 0;
  defeat_count = 0;
  // enemy_dx keeps its sign, so a round can begin here with the enemy heading left.
  enemy_x = kEnemyStartX;
  player_shot_active = false;
  player_x = kPlayerStartX;
  battle_ticks = 0;
  title_ticks = 0;
  over_ticks = 0;
  clear_ticks = 0;
  // Leaves SCENE_RESET, or the next tick would reset again and count another retry.
  scene = SCENE_TITLE;
  // Left alone on purpose: the shots' timers, enemy_dx, the player shot's
  // last position and the asset handles.
}
