// The enemy's four launchers: when they fire, how shots fall and drift, and
// when a shot ends the round.
#include "scenes/scenes.h"
#include "support/game_fixture.h"

namespace {

class EnemyShotsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    QuietBattle();
  }
  // Where every case starts: the round on, each shot inactive at (0, 0)
  // with its launcher held back, so a case sees only what it sets up.
  static void QuietBattle() {
    scene = SCENE_BATTLE;
    for (EnemyShot* shot : {&shot_a, &shot_b, &shot_c, &shot_d}) *shot = {0, 0, 0, -1000000};
  }
};

struct Launcher {
  const char* name;
  EnemyShot* shot;
  int period;
  int first_y;  // after the move of the launch tick
  int last_y;   // after the 30th move, which ends the flight
};

const Launcher kLaunchers[] = {
    {"A", &shot_a, 53, 21, 485},
    {"B", &shot_b, 30, 24, 488},
    {"C", &shot_c, 72, 18, 482},
    {"D", &shot_d, 71, 24, 488},
};

TEST_F(EnemyShotsTest, EachLauncherFiresOnItsPeriodAndFallsThirtyMoves) {
  for (const auto& l : kLaunchers) {
    QuietBattle();
    // Far apart, so the shots drift away from the player at the left edge.
    player_x = 0;
    enemy_x = 500;
    l.shot->timer = 0;
    for (int i = 1; i < l.period; ++i) UpdateEnemyShots();
    EXPECT_EQ(l.shot->active, 0) << l.name;
    UpdateEnemyShots();
    EXPECT_EQ(l.shot->active, 1) << l.name;
    EXPECT_EQ(l.shot->y, l.first_y) << l.name;
    EXPECT_EQ(l.shot->timer, 0) << l.name;
    for (int move = 2; move <= 29; ++move) UpdateEnemyShots();
    EXPECT_EQ(l.shot->active, 1) << l.name;
    UpdateEnemyShots();
    EXPECT_EQ(l.shot->active, 0) << l.name;
    EXPECT_EQ(l.shot->y, l.last_y) << l.name;
    EXPECT_EQ(scene, SCENE_BATTLE) << l.name;
  }
}

TEST_F(EnemyShotsTest, LaunchPointsAreAboveTheEnemyExceptDAboveThePlayer) {
  player_x = 100;
  enemy_x = 100;  // no drift while the two stand together
  for (const auto& l : kLaunchers) l.shot->timer = l.period - 1;
  enemy_x = 300;
  player_x = 300;
  UpdateEnemyShots();
  EXPECT_EQ(shot_a.x, 324);
  EXPECT_EQ(shot_b.x, 324);
  EXPECT_EQ(shot_c.x, 324);
  EXPECT_EQ(shot_d.x, 324);
  QuietBattle();
  enemy_x = 300;
  player_x = 310;
  shot_d.timer = 70;
  UpdateEnemyShots();
  EXPECT_EQ(shot_d.x, 334);  // player_x + 24; the 10 apart give no drift
}

TEST_F(EnemyShotsTest, SidewaysStepTruncatesTowardZero) {
  struct Case {
    const char* name;
    EnemyShot* shot;
    int player_minus_enemy;
    int x_change;  // per tick
  } const cases[] = {
      {"A", &shot_a, 19, 0},   {"A", &shot_a, 20, -1}, {"A", &shot_a, -20, 1}, {"A", &shot_a, -19, 0},
      {"A", &shot_a, 45, -2},  {"B", &shot_b, 19, 0},  {"B", &shot_b, 20, 1},  {"B", &shot_b, -20, -1},
      {"B", &shot_b, -39, -1}, {"C", &shot_c, 33, 0},  {"C", &shot_c, 34, -1}, {"D", &shot_d, -34, 1},
  };
  for (const auto& c : cases) {
    QuietBattle();
    enemy_x = 200;
    player_x = 200 + c.player_minus_enemy;
    *c.shot = {1, 300, 100, -1000000};
    UpdateEnemyShots();
    EXPECT_EQ(c.shot->x, 300 + c.x_change) << c.name << " at " << c.player_minus_enemy;
    EXPECT_EQ(c.shot->y, 116);
  }
}

TEST_F(EnemyShotsTest, ShotsOnlyTouchingThePlayerMiss) {
  // Player box: x 288..351, y 400..463. Shot box 16 x 28, placed where its
  // move this tick leaves it (no drift: player and enemy stand together).
  struct Case {
    int x, y;
    bool hit;
  } const cases[] = {
      {272, 420, false}, {273, 420, true}, {352, 420, false}, {351, 420, true},
      {300, 372, false}, {300, 373, true}, {300, 464, false}, {300, 463, true},
  };
  for (const auto& c : cases) {
    QuietBattle();
    player_x = 288;
    enemy_x = 288;
    shot_a = {1, c.x, c.y - 16, -1000000};
    UpdateEnemyShots();
    EXPECT_EQ(scene, c.hit ? SCENE_GAME_OVER : SCENE_BATTLE) << c.x << ", " << c.y;
  }
}

TEST_F(EnemyShotsTest, AHitEndsTheRoundButTheShotFallsOnAndLaterLaunchersRun) {
  player_x = 288;
  enemy_x = 288;
  shot_a = {1, 300, 380, -1000000};
  shot_d.timer = 70;
  UpdateEnemyShots();
  EXPECT_EQ(scene, SCENE_GAME_OVER);
  EXPECT_EQ(shot_a.active, 1);
  EXPECT_EQ(shot_a.y, 396);
  EXPECT_EQ(shot_d.active, 1);
  EXPECT_EQ(shot_d.y, 24);
}

TEST_F(EnemyShotsTest, ABusyLauncherSkipsItsTurnAndCountsAgain) {
  player_x = 0;
  enemy_x = 500;
  shot_b = {1, 77, 200, 29};
  UpdateEnemyShots();
  EXPECT_EQ(shot_b.timer, 0);
  EXPECT_EQ(shot_b.x, 77 - 25);  // still the old shot, drifting on
  EXPECT_EQ(shot_b.y, 216);
}

TEST_F(EnemyShotsTest, LaunchersUseWhereThePlayerAndEnemyStoodLastTick) {
  // In a battle tick the launchers run before anything moves.
  player_x = 288;
  enemy_x = 2;
  enemy_dx = 14;
  shot_d.timer = 70;
  Tick({kKeyRight});
  EXPECT_EQ(player_x, 302);
  EXPECT_EQ(shot_d.x, 288 + 24 - (288 - 2) / 34);
}

TEST_F(EnemyShotsTest, TimersSurviveTheResetSoTheNextRoundFiresSooner) {
  shot_a.timer = 40;
  scene = SCENE_RESET;
  Tick();
  EXPECT_EQ(shot_a.timer, 40);
  scene = SCENE_BATTLE;
  Ticks(12);
  EXPECT_EQ(shot_a.active, 0);
  Tick();
  EXPECT_EQ(shot_a.active, 1);
}

}  // namespace
