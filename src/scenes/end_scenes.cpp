// The two scenes that end a round: a jingle once, the battle music silenced
// on every tick, the message over the background, and Enter to go on.
#include "game_state/game_state.h"
#include "platform/platform.h"
#include "scenes/scenes.h"
#include "scenes/texts.h"

void GameClearScene() {
  CountTick(clear_ticks);
  if (clear_ticks == 1) PlaySound(snd_clear, kPlayOnce, 1);

  DrawImageFile(0, 0, kBackgroundFile, 1);

  DrawText(280, 230, kGameClear, Colour(255, 255, 255), 0);
  DrawText(220, 250, kPressEnter, Colour(255, 255, 255), 0);
  DrawText(50, 280, kCredits, Colour(255, 255, 255), 0);

  StopSound(snd_battle);

  // A cleared round forgives the retries; the reset then counts one.
  retry_count = 0;

  if (KeyHeld(kKeyEnter)) scene = SCENE_RESET;

  Flip();
}

void GameOverScene() {
  CountTick(over_ticks);
  if (over_ticks == 1) PlaySound(snd_over, kPlayOnce, 1);

  StopSound(snd_battle);

  DrawImageFile(0, 0, kBackgroundFile, 1);

  DrawText(280, 230, kGameOver, Colour(255, 255, 255), 0);
  DrawText(220, 250, kPressEnter, Colour(255, 255, 255), 0);

  if (KeyHeld(kKeyEnter)) scene = SCENE_RESET;

  Flip();
}
