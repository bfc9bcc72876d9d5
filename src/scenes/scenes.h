// One routine per scene, each running one tick of it and ending with a
// flip; the enemy's shot launchers run inside the battle tick.
#pragma once

void TitleScene();
void BattleScene();
void GameClearScene();
void GameOverScene();

void UpdateEnemyShots();
void DrawEnemyShots();

// Every scene draws this over the cleared screen first, black skipped.
inline constexpr char kBackgroundFile[] = "Vorlane\\haikei.bmp";
