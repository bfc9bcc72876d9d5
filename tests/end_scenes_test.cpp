// The game-clear and game-over scenes, and whole rounds from title to
// title through the reset.
#include "scenes/texts.h"
#include "support/game_fixture.h"

namespace {

using EndScenesTest = GameTest;

TEST_F(EndScenesTest, EachEndSceneDrawsTheBackgroundThenItsTextsInWhite) {
  ExpectedFrame clear;
  clear.Background().WhiteText(280, 230, kGameClear).WhiteText(220, 250, kPressEnter).WhiteText(50, 280, kCredits);
  ExpectedFrame over;
  over.Background().WhiteText(280, 230, kGameOver).WhiteText(220, 250, kPressEnter);
  for (const auto& [code, expected] : {std::pair{SCENE_GAME_CLEAR, &clear}, std::pair{SCENE_GAME_OVER, &over}}) {
    scene = code;
    Tick();
    EXPECT_TRUE(BackScreenIs(*expected)) << "scene " << code;
  }
}

TEST_F(EndScenesTest, EachEndScenePlaysItsJingleOnceStopsTheMusicEveryTickAndWaitsForEnter) {
  struct Case {
    const char* name;
    int scene_code;
    int jingle;
    bool forgives_retries;  // game clear sets the retries back to 0 on every tick
    bool credits;           // the credits line under the prompt
    int enter;              // either Enter leaves
  } const cases[] = {
      {"game clear", SCENE_GAME_CLEAR, kClear, true, true, kKeyEnter},
      {"game over", SCENE_GAME_OVER, kOver, false, false, kKeyKeypadEnter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TakeSoundRequests();
    scene = c.scene_code;
    retry_count = 4;
    Ticks(3);
    EXPECT_EQ(CountPlays(c.jingle), 1);
    EXPECT_EQ(CountStops(kBattle), 3);
    EXPECT_EQ(retry_count, c.forgives_retries ? 0 : 4);
    EXPECT_EQ(scene, c.scene_code);
    // "GAME CLEAR" or "GAME OVER", the prompt, and the credits line or nothing there.
    EXPECT_GT(WhitePixelsIn(280, 230, 360, 246), 50);
    EXPECT_GT(WhitePixelsIn(220, 250, 412, 266), 100);
    if (c.credits) {
      EXPECT_GT(WhitePixelsIn(50, 280, 600, 296), 200);
    } else {
      EXPECT_EQ(WhitePixelsIn(50, 280, 600, 296), 0);
    }
    retry_count = 9;
    Tick();
    EXPECT_EQ(retry_count, c.forgives_retries ? 0 : 9);
    Tick({c.enter});
    EXPECT_EQ(scene, SCENE_RESET);
  }
}

TEST_F(EndScenesTest, EnterHeldAsTheRoundEndsLeavesAfterOneTickAndTheJingleGoesOn) {
  scene = SCENE_GAME_OVER;
  Tick({kKeyEnter});
  EXPECT_EQ(scene, SCENE_RESET);
  Tick({kKeyEnter});
  Tick({kKeyEnter});
  EXPECT_EQ(scene, SCENE_TITLE);
  EXPECT_EQ(CountPlays(kOver), 1);
  EXPECT_EQ(CountStops(kOver), 0);
  EXPECT_EQ(CountPlays(kTitle), 1);
}

class RoundCycleTest : public GameTest {
 protected:
  // Plays a battle standing still until a launcher's shot lands.
  void LoseTheBattle() {
    for (int tick = 0; tick < 2000 && scene == SCENE_BATTLE; ++tick) Tick();
    ASSERT_EQ(scene, SCENE_GAME_OVER);
  }
  // Sets up a fifth hit for the coming tick.
  static void ArrangeTheWinningHit() {
    defeat_count = 4;
    enemy_x = 200;
    enemy_dx = 0;
    player_shot_active = true;
    player_shot_x = 210;
    player_shot_y = 52;
  }
  void StartBattleAndCheckRetries(int expected) {
    ASSERT_EQ(scene, SCENE_TITLE);
    Tick({kKeySpace});
    Tick();
    ASSERT_EQ(scene, SCENE_BATTLE);
    EXPECT_EQ(retry_count, expected);
  }
};

TEST_F(RoundCycleTest, RetriesCountGameOversAndAClearStartsAgainFromOne) {
  StartBattleAndCheckRetries(0);
  LoseTheBattle();
  Tick({kKeyEnter});
  EXPECT_EQ(Tick(), 1);  // the reset tick
  StartBattleAndCheckRetries(1);
  LoseTheBattle();
  Tick({kKeyEnter});
  Tick();
  StartBattleAndCheckRetries(2);

  ArrangeTheWinningHit();
  Tick();
  ASSERT_EQ(scene, SCENE_GAME_CLEAR);
  Tick();
  EXPECT_EQ(retry_count, 0);  // shown as 0 on the clear screen
  Tick({kKeyEnter});
  Tick();
  StartBattleAndCheckRetries(1);

  // One jingle of each kind per round, one battle music start per battle.
  EXPECT_EQ(CountPlays(kTitle), 4);
  EXPECT_EQ(CountPlays(kBattle), 4);
  EXPECT_EQ(CountPlays(kOver), 2);
  EXPECT_EQ(CountPlays(kClear), 1);
  // Every jingle and the music start from their first sample.
  for (const SoundRequest& request : sounds_) {
    if (request.op == SoundRequest::Op::kPlay) {
      EXPECT_EQ(request.from_start, 1) << "sound " << request.sound;
    }
  }
}

}  // namespace
