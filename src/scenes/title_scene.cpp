// The title: background, a one-time jingle, the prompt, and Space to start.
#include "game_state/game_state.h"
#include "platform/platform.h"
#include "scenes/scenes.h"
#include "scenes/texts.h"

void TitleScene() {
  DrawImageFile(0, 0, kBackgroundFile, 1);

  CountTick(title_ticks);
  if (title_ticks == 1) PlaySound(snd_title, kPlayOnce, 1);

  DrawText(200, 230, kTitlePrompt, Colour(255, 255, 255), 0);

  if (KeyHeld(kKeySpace)) scene = SCENE_BATTLE;

  Flip();
}
