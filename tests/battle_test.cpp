// The battle tick: the player's moves and shot, the enemy's sweep, hits,
// the win and the music.
#include <cstdio>

#include "scenes/texts.h"
#include "support/game_fixture.h"

namespace {

class BattleTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    scene = SCENE_BATTLE;
  }
  // Keeps the enemy's launchers quiet so a test sees only what it sets up.
  static void HoldLaunchersBack() {
    for (EnemyShot* shot : {&shot_a, &shot_b, &shot_c, &shot_d}) shot->timer = -1000000;
  }
  // Parks the enemy at `x`: with no speed it neither moves nor turns.
  static void ParkEnemy(int x) {
    enemy_x = x;
    enemy_dx = 0;
  }
};

TEST_F(BattleTest, PlayerMovesFourteenAndIsClampedLeftThenRight) {
  struct Case {
    int from;
    bool left, right;
    int to;
  } const cases[] = {
      {288, true, false, 274}, {288, false, true, 302}, {8, true, false, 0},      {568, false, true, 576},
      {0, true, false, 0},     {576, false, true, 576}, {0, true, true, 14},      {8, true, true, 14},
      {288, true, true, 288},  {576, true, true, 576},  {300, false, false, 300},
  };
  HoldLaunchersBack();
  for (const auto& c : cases) {
    player_x = c.from;
    scene = SCENE_BATTLE;
    if (c.left && c.right) {
      Tick({kKeyLeft, kKeyRight});
    } else if (c.left) {
      Tick({kKeyLeft});
    } else if (c.right) {
      Tick({kKeyRight});
    } else {
      Tick();
    }
    EXPECT_EQ(player_x, c.to) << "from " << c.from << (c.left ? " left" : "") << (c.right ? " right" : "");
  }
}

TEST_F(BattleTest, EnemyTurnsAt576OnItsFortyFirstMoveAndAtMinusTwelve) {
  HoldLaunchersBack();
  Ticks(40);
  EXPECT_EQ(enemy_x, 562);
  EXPECT_EQ(enemy_dx, 14);
  Tick();
  EXPECT_EQ(enemy_x, 576);
  EXPECT_EQ(enemy_dx, -14);
  Ticks(41);
  EXPECT_EQ(enemy_x, 2);
  Tick();
  EXPECT_EQ(enemy_x, -12);  // drawn one tick past the edge
  EXPECT_EQ(enemy_dx, 14);
  Tick();
  EXPECT_EQ(enemy_x, 2);
}

TEST_F(BattleTest, HeldSpaceFiresOneShotEveryThirtyFourTicksWhenNothingIsHit) {
  HoldLaunchersBack();
  ParkEnemy(0);
  std::vector<int> launches;
  for (int tick = 1; tick <= 80; ++tick) {
    Tick({kKeySpace});
    // A shot moves on the tick it is launched.
    if (player_shot_active && player_shot_y == 388) launches.push_back(tick);
  }
  EXPECT_EQ(launches, (std::vector<int>{1, 35, 69}));
  EXPECT_EQ(player_shot_x, 288 + 18);  // 18 right of the player's left edge
}

TEST_F(BattleTest, ShotHitsOnlyWhenBoxesOverlap) {
  // The shot is placed so that its move this tick leaves it at
  // (enemy_x + dx, y) against the enemy parked at 200, row 16.
  struct Case {
    int dx, y_after_move;
    bool hit;
  } const cases[] = {
      {-16, 40, false}, {-15, 40, true}, {63, 40, true}, {64, 40, false},  // left and right edges
      {0, 76, true},    {0, 88, false},  {0, 4, true},                     // 27th, 26th and 33rd moves
      {0, 79, true},    {0, 80, false},  {0, 1, true},   {0, 0, false},    // the rows' own edges
  };
  HoldLaunchersBack();
  for (const auto& c : cases) {
    ParkEnemy(200);
    defeat_count = 0;
    scene = SCENE_BATTLE;
    player_shot_active = true;
    player_shot_x = 200 + c.dx;
    player_shot_y = c.y_after_move + 12;
    Tick();
    EXPECT_EQ(defeat_count, c.hit ? 1 : 0) << "dx " << c.dx << " y " << c.y_after_move;
    EXPECT_EQ(player_shot_active, !c.hit && c.y_after_move >= 0);
  }
}

TEST_F(BattleTest, AShotThatMissesLeavesAboveTheScreen) {
  HoldLaunchersBack();
  ParkEnemy(0);
  player_shot_active = true;
  player_shot_x = 300;
  player_shot_y = 4;
  Tick();
  EXPECT_FALSE(player_shot_active);
  EXPECT_EQ(player_shot_y, -8);
}

TEST_F(BattleTest, AHitThrowsTheEnemyWithTheRandomAndKeepsItsDirection) {
  // Where the first random number of each seed throws it: the high bits of
  // MT19937's first output times 401.
  struct Case {
    std::uint32_t seed;
    int thrown_to;
  } const cases[] = {{0u, 220}, {7u, 30}, {12345u, 372}};
  for (const auto& c : cases) {
    HoldLaunchersBack();
    scene = SCENE_BATTLE;
    SeedRandom(c.seed);
    enemy_x = 214;
    enemy_dx = -14;  // moves to 200 this tick
    player_shot_active = true;
    player_shot_x = 210;
    player_shot_y = 52;
    defeat_count = 2;
    Tick();
    EXPECT_EQ(enemy_x, c.thrown_to) << "seed " << c.seed;
    EXPECT_EQ(enemy_dx, -14);
    EXPECT_EQ(defeat_count, 3);
    EXPECT_FALSE(player_shot_active);
  }
}

TEST_F(BattleTest, EnemyThrownToZeroWhileGoingLeftStepsPastTheEdgeThenTurns) {
  HoldLaunchersBack();
  enemy_x = 0;
  enemy_dx = -14;
  Tick();
  EXPECT_EQ(enemy_x, -14);
  EXPECT_EQ(enemy_dx, 14);
}

TEST_F(BattleTest, FifthDefeatWinsInTheSameTickEvenIfAShotHitThePlayer) {
  // The same enemy shot lands on the player in both cases; only a fifth
  // defeat in that tick turns the game over into a win.
  struct Case {
    int defeats_before;
    int scene_after;
  } const cases[] = {{4, SCENE_GAME_CLEAR}, {3, SCENE_GAME_OVER}};
  for (const auto& c : cases) {
    HoldLaunchersBack();
    ParkEnemy(200);
    scene = SCENE_BATTLE;
    defeat_count = c.defeats_before;
    player_shot_active = true;
    player_shot_x = 210;
    player_shot_y = 52;
    // An enemy shot right above the player lands on it this very tick.
    player_x = 288;
    shot_b = {1, 288, 380, 0};
    Tick();
    EXPECT_EQ(defeat_count, c.defeats_before + 1);
    EXPECT_EQ(scene, c.scene_after) << c.defeats_before << " defeats before";
  }
}

TEST_F(BattleTest, MusicStartsLoopingOnTheFirstBattleTickOnly) {
  HoldLaunchersBack();
  Ticks(50);
  EXPECT_EQ(CountPlays(kBattle), 1);
  ASSERT_FALSE(sounds_.empty());
  EXPECT_EQ(sounds_.front().mode, kPlayLoop);
  EXPECT_EQ(sounds_.front().from_start, 1);
  EXPECT_EQ(battle_ticks, 50);
}

TEST_F(BattleTest, SpaceHeldFromTheTitleFiresOnTheFirstBattleTick) {
  scene = SCENE_TITLE;
  Tick({kKeySpace});
  Tick({kKeySpace});
  EXPECT_EQ(battle_ticks, 1);
  EXPECT_TRUE(player_shot_active);
}

TEST_F(BattleTest, AFrameIsTheBackgroundThenShotPlayerEnemyTheFourShotsOpaqueAndTheCounts) {
  HoldLaunchersBack();
  ParkEnemy(300);
  player_x = 200;
  // The player's shot moves to row 388, overlapping the player's top rows.
  player_shot_active = true;
  player_shot_x = 210;
  player_shot_y = 400;
  // Inactive shots lying over the enemy and over each other, so the order
  // and the transparency flag show in which pixels come out on top.
  shot_b = {0, 330, 40, -1000000};
  shot_a = {0, 334, 44, -1000000};
  shot_c = {0, 338, 48, -1000000};
  shot_d = {0, 342, 52, -1000000};
  defeat_count = 3;
  retry_count = 7;
  Tick();

  char defeats[64], retries[64];
  std::snprintf(defeats, sizeof defeats, kDefeatCountFormat, 3);
  std::snprintf(retries, sizeof retries, kRetryCountFormat, 7);
  ExpectedFrame frame;
  frame.Background()
      .Picture(kPlayerShotPicture, 210, 388, false)
      .Picture(kPlayerPicture, 200, kPlayerRow, false)
      .Picture(kEnemyPicture, 300, 16, false)
      .Picture(kEnemyShotPicture, 330, 40, false)
      .Picture(kEnemyShotPicture, 334, 44, false)
      .Picture(kEnemyShotPicture, 338, 48, false)
      .Picture(kEnemyShotPicture, 342, 52, false)
      .WhiteText(0, 0, defeats)
      .WhiteText(500, 0, retries);
  EXPECT_TRUE(BackScreenIs(frame));
}

TEST_F(BattleTest, NoShotOfThePlayerIsDrawnWhileNoneIsInFlight) {
  HoldLaunchersBack();
  ParkEnemy(300);
  player_shot_x = 100;
  player_shot_y = 200;
  Tick();
  const PixelBuffer background = BackgroundPixels();
  for (int y = 200; y < 216; ++y)
    for (int x = 100; x < 116; ++x) ASSERT_EQ(BackScreen().at(x, y), background.at(x, y)) << x << ", " << y;
}

}  // namespace
