// The whole game lives in these globals: the scene being run, the round's
// counters, the player, the enemy, the four enemy shots and the asset
// handles. ResetRound puts back what a new round needs.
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

// Scene control.
extern std::int32_t scene;
extern std::int32_t title_ticks;
extern std::int32_t battle_ticks;
extern std::int32_t clear_ticks;
extern std::int32_t over_ticks;
extern std::int32_t defeat_count;
extern std::int32_t retry_count;

// The player stands on row 400; at most one shot of theirs is in flight.
extern std::int32_t player_x;
extern bool player_shot_active;
extern std::int32_t player_shot_x;
extern std::int32_t player_shot_y;

// The enemy sweeps along row 16; the sign of enemy_dx is its direction.
extern std::int32_t enemy_x;
extern std::int32_t enemy_dx;

extern EnemyShot shot_a;
extern EnemyShot shot_b;
extern EnemyShot shot_c;
extern EnemyShot shot_d;

// Asset handles, set once at start-up; -1 for a file that failed to load.
extern int img_player;
extern int img_enemy;
extern int img_player_shot;
extern int img_enemy_shot;
extern int snd_title;
extern int snd_battle;
extern int snd_clear;
extern int snd_over;

// Puts every variable back to its value at program start (tests and replays
// start each run from here).
void InitGameState();

// One tick of the reset between rounds: counts a retry and restores the
// values a new round needs, then returns to the title. Draws nothing.
void ResetRound();
