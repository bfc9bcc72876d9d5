// The enemy's four launchers. Each counts ticks on its own period and, when
// its shot is not already falling, drops one; a falling shot moves 16 down
// and sideways by a step taken from the player-enemy distance every tick.
#include "game_state/game_state.h"
#include "platform/platform.h"
#include "scenes/scenes.h"

namespace {

constexpr int kLaunchOffsetX = 24;
constexpr int kFallSpeed = 16;
constexpr int kLeavesPlayBelow = 480;
constexpr int kShotWidth = 16;
constexpr int kShotHeight = 28;
constexpr int kPlayerSize = 64;

// Where a launcher drops its shot from, and which way the shot drifts.
enum LaunchFrom { kAboveEnemy, kAbovePlayer };
enum Drift {
  kAwayFromPlayer,  // step (player_x - enemy_x) / divisor
  kTowardPlayer,    // step (enemy_x - player_x) / divisor
};

struct Launcher {
  EnemyShot* shot;
  int period;  // ticks
  LaunchFrom launch_x;
  int launch_y;
  Drift drift;
  int drift_divisor;
};

// In the order they run. They are drawn B, A, C, D.
// clang-format off
const Launcher kLaunchers[] = {
    // shot   period  launch x      launch y  sideways step     divisor
    {&shot_a,  53,    kAboveEnemy,  5,        kAwayFromPlayer,  20},
    {&shot_b,  30,    kAboveEnemy,  8,        kTowardPlayer,    20},
    {&shot_c,  72,    kAboveEnemy,  2,        kAwayFromPlayer,  34},
    {&shot_d,  71,    kAbovePlayer, 8,        kAwayFromPlayer,  34},
};
// clang-format on

// Steps 1 and 2 of a launcher: count, and launch when the period comes round
// and the shot is free. A busy launcher skips its turn and counts again.
void CountAndLaunch(EnemyShot& shot, int period, int launch_x, int launch_y) {
  shot.timer += 1;
  if (shot.timer == period) {
    if (shot.active == 0) {
      shot.x = launch_x;
      shot.y = launch_y;
      shot.active = 1;
    }
    shot.timer = 0;
  }
}

// Step 3: the fall, leaving play below the field, and the hit on the player.
// The shot moves in the very tick it was launched.
void Fall(EnemyShot& shot, int step, int px) {
  if (shot.active != 1) return;
  shot.x -= step;
  shot.y += kFallSpeed;
  if (shot.y > kLeavesPlayBelow) {
    shot.active = 0;
  } else if (shot.x + kShotWidth > px && shot.x < px + kPlayerSize && shot.y + kShotHeight > kPlayerRow &&
             shot.y < kPlayerRow + kPlayerSize) {
    // The shot stays active and the later launchers still run.
    scene = SCENE_GAME_OVER;
  }
}

}  // namespace

void UpdateEnemyShots() {
  // Positions as the previous tick left them, used throughout.
  const int px = player_x;
  const int ex = enemy_x;

  // Integer division truncates toward zero: no drift while the two stand
  // closer than the divisor.
  for (const Launcher& l : kLaunchers) {
    CountAndLaunch(*l.shot, l.period, (l.launch_x == kAboveEnemy ? ex : px) + kLaunchOffsetX, l.launch_y);
    const int distance = l.drift == kTowardPlayer ? ex - px : px - ex;
    Fall(*l.shot, distance / l.drift_divisor, px);
  }
}

void DrawEnemyShots() {
  // Inactive shots are drawn too, wherever they last lay.
  DrawImage(shot_b.x, shot_b.y, img_enemy_shot, 0);
  DrawImage(shot_a.x, shot_a.y, img_enemy_shot, 0);
  DrawImage(shot_c.x, shot_c.y, img_enemy_shot, 0);
  DrawImage(shot_d.x, shot_d.y, img_enemy_shot, 0);
}
