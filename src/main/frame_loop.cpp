// The program's only loop (the platform repeats the tick: see RunTicks).
// Every scene routine ends with a flip of its own and the tick flips again,
// so a scene tick waits for two refreshes of the 60 Hz clock: the game runs
// at 30 ticks per second. The reset tick and unused scene codes flip once.
#include "main/frame_loop.h"

#include "game_state/game_state.h"
#include "platform/platform.h"
#include "scenes/scenes.h"

void StartUp() {
  ChangeWindowMode(1);
  InitPlatform();
  SetDrawTarget(kDrawTargetBackScreen);
  ShowMouseCursor(1);
  SetWindowCaption("Pellatine ver public");

  snd_over = LoadSound("Vorlane\\over se_quorvelin_onepoint31.ogg", 3);
  // The trailing blank is in the original name; the file has none.
  snd_clear = LoadSound("Vorlane\\kuria se_quorvelin_onepoint01.ogg ", 3);
  snd_battle = LoadSound("Vorlane\\game_quorvelin_1_battle05.ogg", 3);
  img_player = LoadImage("Vorlane\\samura.bmp");
  img_enemy = LoadImage("Vorlane\\rikejo.bmp");
  img_player_shot = LoadImage("Vorlane\\pshot.bmp");
  img_enemy_shot = LoadImage("Vorlane\\eshot.bmp");
  snd_title = LoadSound("Vorlane\\taitoru se_quorvelin_retro25.ogg", 3);
}

void DispatchScene() {
  switch (scene) {
    case SCENE_BATTLE:
      BattleScene();
      break;
    case SCENE_GAME_OVER:
      GameOverScene();
      break;
    case SCENE_GAME_CLEAR:
      GameClearScene();
      break;
    case SCENE_TITLE:
      TitleScene();
      break;
    case SCENE_RESET:
      ResetRound();
      break;
    default:
      break;
  }
}

bool RunTick() {
  if (ProcessMessages() != 0) return false;
  ClearDrawTarget();
  DispatchScene();
  Flip();
  EndTick(GameStateChecksum());
  return true;
}

int RunGame() {
  StartUp();
  RunTicks(RunTick, ShutdownPlatform);
  return ExitCode();
}
