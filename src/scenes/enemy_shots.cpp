// The enemy's four launchers. Each counts ticks on its own period and, when
// its shot is not already falling, drops one; a falling shot moves 16 down
// and sideways by a step taken from the player-enemy distance every tick.
#include "game_state/game_state.h"
#include "platform/platform.h"
#include "scenes/scenes.h"

namespace {

constexpr int kPeriodA = 53;
constexpr int kPeriodB = 30;
constexpr int kPeriodC = 72;
constexpr int kPeriodD = 71;
constexpr int kLaunchOffsetX = 24;
constexpr int kFallSpeed = 16;
constexpr int kLeavesPlayBelow = 480;
constexpr int kShotWidth = 16;
constexpr int kShotHeight = 28;
constexpr int kPlayerRow = 400;
constexpr int kPlayerSize = 64;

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
  // closer than the divisor. B drifts toward the player's side of the enemy;
  // A, C and D drift away from it. D drops from above the player.
  CountAndLaunch(shot_a, kPeriodA, ex + kLaunchOffsetX, 5);
  Fall(shot_a, (px - ex) / 20, px);

  CountAndLaunch(shot_b, kPeriodB, ex + kLaunchOffsetX, 8);
  Fall(shot_b, (ex - px) / 20, px);

  CountAndLaunch(shot_c, kPeriodC, ex + kLaunchOffsetX, 2);
  Fall(shot_c, (px - ex) / 34, px);

  CountAndLaunch(shot_d, kPeriodD, px + kLaunchOffsetX, 8);
  Fall(shot_d, (px - ex) / 34, px);
}

void DrawEnemyShots() {
  // Inactive shots are drawn too, wherever they last lay.
  DrawImage(shot_b.x, shot_b.y, img_enemy_shot, 0);
  DrawImage(shot_a.x, shot_a.y, img_enemy_shot, 0);
  DrawImage(shot_c.x, shot_c.y, img_enemy_shot, 0);
  DrawImage(shot_d.x, shot_d.y, img_enemy_shot, 0);
}
