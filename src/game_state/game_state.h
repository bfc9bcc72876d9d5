// The whole game lives in these globals: the scene being run, the round's
// counters, the player, the enemy, the four enemy shots and the asset
// handles. Each variable is listed once below with its start value; the
// definitions, InitGameState and the replay's trace are all made from these
// lists, so a new variable is one more line here. ResetRound puts back what
// a new round needs.
#pragma once

#include <cstdint>

// Scene codes. 1 and 2 are never used; the gap is part of the numbering.
enum : std::int32_t {
  SCENE_BATTLE = 0,
  SCENE_GAME_OVER = 3,
  SCENE_GAME_CLEAR = 4,
  SCENE_TITLE = 5,
  SCENE_RESET = 6,
};

struct EnemyShot {
  std::int32_t active;  // 1 while falling
  std::int32_t x;       // left edge, kept while inactive
  std::int32_t y;       // top edge, kept while inactive
  std::int32_t timer;   // ticks since the launcher last fired or tried to
};

// The player stands on this row; shots and hits are measured from it.
inline constexpr std::int32_t kPlayerRow = 400;
// Where a round starts the player and the enemy (at program start and after
// every reset).
inline constexpr std::int32_t kPlayerStartX = 288;
inline constexpr std::int32_t kEnemyStartX = 2;

// X(type, name, start value) for each of the game's scalar variables, in
// the order the replay's trace writes them.
#define GAME_STATE_SCALARS(X)                                                 \
  /* Scene control. */                                                        \
  X(std::int32_t, scene, SCENE_TITLE)                                         \
  X(std::int32_t, title_ticks, 0)                                             \
  X(std::int32_t, battle_ticks, 0)                                            \
  X(std::int32_t, clear_ticks, 0)                                             \
  X(std::int32_t, over_ticks, 0)                                              \
  X(std::int32_t, defeat_count, 0)                                            \
  X(std::int32_t, retry_count, 0)                                             \
  /* The player on kPlayerRow; at most one shot of theirs is in flight. */    \
  X(std::int32_t, player_x, kPlayerStartX)                                    \
  X(bool, player_shot_active, false)                                          \
  X(std::int32_t, player_shot_x, 0)                                           \
  X(std::int32_t, player_shot_y, 0)                                           \
  /* The enemy sweeps along row 16; the sign of enemy_dx is its direction. */ \
  X(std::int32_t, enemy_x, kEnemyStartX)                                      \
  X(std::int32_t, enemy_dx, 14)

// X(name) for the four enemy shots, launchers A to D; each starts inactive
// at (0, 0) with its timer at 0.
#define GAME_STATE_ENEMY_SHOTS(X) X(shot_a) X(shot_b) X(shot_c) X(shot_d)

// X(name) for the asset handles, set once at start-up; each starts at -1,
// the handle of a file that failed to load.
#define GAME_STATE_ASSET_HANDLES(X) \
  X(img_player)                     \
  X(img_enemy)                      \
  X(img_player_shot)                \
  X(img_enemy_shot)                 \
  X(snd_title)                      \
  X(snd_battle)                     \
  X(snd_clear)                      \
  X(snd_over)

#define GAME_STATE_DECLARE_SCALAR(type, name, start) extern type name;
#define GAME_STATE_DECLARE_SHOT(name) extern EnemyShot name;
#define GAME_STATE_DECLARE_HANDLE(name) extern int name;
GAME_STATE_SCALARS(GAME_STATE_DECLARE_SCALAR)
GAME_STATE_ENEMY_SHOTS(GAME_STATE_DECLARE_SHOT)
GAME_STATE_ASSET_HANDLES(GAME_STATE_DECLARE_HANDLE)
#undef GAME_STATE_DECLARE_SCALAR
#undef GAME_STATE_DECLARE_SHOT
#undef GAME_STATE_DECLARE_HANDLE

// Puts every variable back to its value at program start (tests and replays
// start each run from here).
void InitGameState();

// One number for the game state: FNV-1a over every scalar and every shot's
// fields (the lists above, in order), each as a 32-bit little-endian value.
// Play recordings keep it so a replay can say where it went astray.
std::uint32_t GameStateChecksum();

// One tick of the reset between rounds: counts a retry and restores the
// values a new round needs, then returns to the title. Draws nothing.
void ResetRound();

// Adds one to a tick counter. The counters are 32-bit two's complement, so
// after 2147483647 comes -2147483648 (computed unsigned: no overflow).
inline void CountTick(std::int32_t& counter) {
  counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u);
}
