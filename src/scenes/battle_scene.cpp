// One tick of play: the enemy's launchers, the player's move and shot, the
// enemy's sweep, the hit test, the win, then the whole frame and its HUD.
#include "game_state/game_state.h"
#include "platform/platform.h"
#include "scenes/scenes.h"
#include "scenes/texts.h"

namespace {

constexpr int kPlayerSpeed = 14;
constexpr int kPlayerMinX = 0;
constexpr int kPlayerMaxX = 576;
constexpr int kShotOffsetX = 18;  // the shot leaves 18 right of the player's left edge
constexpr int kShotSpeed = 12;
constexpr int kShotSize = 16;
constexpr int kEnemyRow = 16;
constexpr int kEnemySize = 64;
constexpr int kEnemyLeftTurn = 0;
constexpr int kEnemyRightTurn = 576;
constexpr int kEnemyThrowMaxX = 400;
constexpr int kDefeatsToWin = 5;

}  // namespace

void BattleScene() {
  DrawImageFile(0, 0, kBackgroundFile, 1);

  CountTick(battle_ticks);
  if (battle_ticks == 1) PlaySound(snd_battle, kPlayLoop, 1);

  // The launchers see where the player and the enemy stood last tick.
  UpdateEnemyShots();

  // Left is clamped before Right moves, so both together still move a
  // player standing at the left edge.
  if (KeyHeld(kKeyLeft)) {
    player_x -= kPlayerSpeed;
    if (player_x < kPlayerMinX) player_x = kPlayerMinX;
  }
  if (KeyHeld(kKeyRight)) {
    player_x += kPlayerSpeed;
    if (player_x > kPlayerMaxX) player_x = kPlayerMaxX;
  }

  if (KeyHeld(kKeySpace) && !player_shot_active) {
    player_shot_active = true;
    player_shot_x = player_x + kShotOffsetX;
    player_shot_y = kPlayerRow;
  }

  // The enemy turns at either edge but is not held inside it, so it can
  // stand one tick past the edge.
  enemy_x += enemy_dx;
  if (enemy_x <= kEnemyLeftTurn || enemy_x >= kEnemyRightTurn) enemy_dx = -enemy_dx;

  if (player_shot_active) {
    player_shot_y -= kShotSpeed;
    if (player_shot_y < 0) {
      player_shot_active = false;
    } else if (player_shot_x + kShotSize > enemy_x && player_shot_x < enemy_x + kEnemySize &&
               player_shot_y + kShotSize > kEnemyRow && player_shot_y < kEnemyRow + kEnemySize) {
      // A hit throws the enemy somewhere else on its row; it keeps going
      // the way it was going.
      player_shot_active = false;
      enemy_x = Random(kEnemyThrowMaxX);
      defeat_count += 1;
    }
  }

  // Checked after the launchers, so a win overrides a game over this tick.
  if (defeat_count == kDefeatsToWin) scene = SCENE_GAME_CLEAR;

  if (player_shot_active) DrawImage(player_shot_x, player_shot_y, img_player_shot, 0);
  DrawImage(player_x, kPlayerRow, img_player, 0);
  DrawImage(enemy_x, kEnemyRow, img_enemy, 0);
  DrawEnemyShots();

  DrawFormattedText(0, 0, Colour(255, 255, 255), kDefeatCountFormat, defeat_count);
  DrawFormattedText(500, 0, Colour(255, 255, 255), kRetryCountFormat, retry_count);

  Flip();
}
