// The game's globals with their start values, and the reset between rounds.
#include "game_state/game_state.h"

std::int32_t scene = SCENE_TITLE;
std::int32_t title_ticks = 0;
std::int32_t battle_ticks = 0;
std::int32_t clear_ticks = 0;
std::int32_t over_ticks = 0;
std::int32_t defeat_count = 0;
std::int32_t retry_count = 0;

std::int32_t player_x = 288;
bool player_shot_active = false;
std::int32_t player_shot_x = 0;
std::int32_t player_shot_y = 0;

std::int32_t enemy_x = 2;
std::int32_t enemy_dx = 14;

EnemyShot shot_a = {0, 0, 0, 0};
EnemyShot shot_b = {0, 0, 0, 0};
EnemyShot shot_c = {0, 0, 0, 0};
EnemyShot shot_d = {0, 0, 0, 0};

int img_player = -1;
int img_enemy = -1;
int img_player_shot = -1;
int img_enemy_shot = -1;
int snd_title = -1;
int snd_battle = -1;
int snd_clear = -1;
int snd_over = -1;

void InitGameState() {
  scene = SCENE_TITLE;
  title_ticks = 0;
  battle_ticks = 0;
  clear_ticks = 0;
  over_ticks = 0;
  defeat_count = 0;
  retry_count = 0;
  player_x = 288;
  player_shot_active = false;
  player_shot_x = 0;
  player_shot_y = 0;
  enemy_x = 2;
  enemy_dx = 14;
  shot_a = {0, 0, 0, 0};
  shot_b = {0, 0, 0, 0};
  shot_c = {0, 0, 0, 0};
  shot_d = {0, 0, 0, 0};
  img_player = img_enemy = img_player_shot = img_enemy_shot = -1;
  snd_title = snd_battle = snd_clear = snd_over = -1;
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
  enemy_x = 2;
  player_shot_active = false;
  player_x = 288;
  battle_ticks = 0;
  title_ticks = 0;
  over_ticks = 0;
  clear_ticks = 0;
  scene = SCENE_TITLE;
  // Left alone on purpose: the shots' timers, enemy_dx, the player shot's
  // last position and the asset handles.
}
