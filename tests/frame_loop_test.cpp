// The frame loop, the title and the reset between rounds.
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "scenes/texts.h"
#include "support/bmp_fixture.h"
#include "support/game_fixture.h"

namespace {

using FrameLoopTest = GameTest;

// Tick() returns how many flips a single RunTick() made, so each row measures one tick. No key is
// held, and the scene is set again before each tick, so rows do not depend on where the last one
// ended.
TEST_F(FrameLoopTest, SceneTicksFlipTwiceOtherTicksOnce) {
  struct Case {
    int scene_code;
    long long flips;
  };
  const Case cases[] = {{SCENE_TITLE, 2},
                        {SCENE_BATTLE, 2},
                        {SCENE_GAME_OVER, 2},
                        {SCENE_GAME_CLEAR, 2},
                        {SCENE_RESET, 1},
                        {1, 1},
                        {2, 1},
                        {7, 1}};
  for (const auto& c : cases) {
    scene = c.scene_code;
    EXPECT_EQ(Tick(), c.flips) << "scene " << c.scene_code;
  }
}

TEST_F(FrameLoopTest, UnknownSceneCodesOnlyClearTheScreen) {
  // Without this the screen could be black merely because nothing had been drawn yet.
  Tick();  // the title draws something
  scene = 2;
  Tick();
  // ASSERT stops at the first wrong pixel instead of reporting up to 307200 of them.
  for (std::uint32_t pixel : BackScreen().pixels) ASSERT_EQ(pixel, kBlack);
  EXPECT_EQ(scene, 2);
}

// Calls RunTick() directly because the fixture's Tick() expects it to return true. The second call
// shows that the close request is remembered, not used up by the first.
TEST_F(FrameLoopTest, ClosingTheWindowEndsTheLoopForGood) {
  Tick();
  host_->RequestClose();
  EXPECT_FALSE(RunTick());
  EXPECT_FALSE(RunTick());
  EXPECT_EQ(ProcessMessages(), -1);
}

TEST_F(FrameLoopTest, TitleJingleIsRequestedOnlyOnItsFirstTick) {
  Ticks(40);
  EXPECT_EQ(title_ticks, 40);
  EXPECT_EQ(CountPlays(kTitle), 1);
  // front() on an empty vector is undefined, so the test has to stop here if nothing was recorded.
  ASSERT_FALSE(sounds_.empty());
  EXPECT_EQ(sounds_.front().mode, kPlayOnce);
  EXPECT_EQ(sounds_.front().from_start, 1);
  EXPECT_EQ(scene, SCENE_TITLE);
}

// Signed overflow is undefined in C++, so the counters cannot rely on a plain ++ at the limit.
// Each goes from 2147483647 to -2147483648 and then to -2147483647, passing no value that counts
// as a first tick.
TEST_F(FrameLoopTest, TickCountersWrapAsThirtyTwoBitIntegersAndStartNothingAgain) {
  struct Case {
    int scene_code;
    std::int32_t* counter;
  } const cases[] = {{SCENE_TITLE, &title_ticks},
                     {SCENE_BATTLE, &battle_ticks},
                     {SCENE_GAME_CLEAR, &clear_ticks},
                     {SCENE_GAME_OVER, &over_ticks}};
  for (const auto& c : cases) {
    scene = c.scene_code;
    *c.counter = std::numeric_limits<std::int32_t>::max();
    Tick();
    EXPECT_EQ(*c.counter, std::numeric_limits<std::int32_t>::min()) << "scene " << c.scene_code;
    Tick();
    EXPECT_EQ(*c.counter, std::numeric_limits<std::int32_t>::min() + 1) << "scene " << c.scene_code;
  }
  // Jingles and music start only on a counter's first tick.
  EXPECT_EQ(CountPlays(kTitle) + CountPlays(kBattle) + CountPlays(kClear) + CountPlays(kOver), 0);
}

TEST_F(FrameLoopTest, TitleIsTheBackgroundThenThePromptInWhite) {
  Tick();
  ExpectedFrame title;
  title.Background().WhiteText(200, 230, kTitlePrompt);
  EXPECT_TRUE(BackScreenIs(title));
}

// Start-up over the game's own Vorlane/: every picture and sound loads (a
// renamed file, or a path rule gone wrong, leaves a handle at -1 or a sound
// that will not play), each sound with three playback buffers, and the
// title shows the background.
TEST(StartUpTest, LoadsEveryRealAssetEachSoundWithThreePlaybackBuffers) {
  // GameTest is not used here: its SetUp() overwrites the sound handles with fixed numbers, which
  // would hide a sound that failed to load. The scratch folder comes first so that it is the
  // working folder during start-up and is removed last.
  ScratchDirectory scratch;
  scratch.CopyAssets();
  InitGameState();
  UseHeadlessHost();
  std::vector<SoundRequest> loads;
  // Has to be set before StartUp(), or the load requests would pass unseen.
  SetSoundRequestObserver([&loads](const SoundRequest& request) { loads.push_back(request); });
  StartUp();
// GAME_STATE_ASSET_HANDLES applies this macro to each handle name, and #name puts that name in the
// failure message. The semicolon is part of the macro because the list is used without one.
#define EXPECT_LOADED(name) EXPECT_GE(name, 0) << #name;
  GAME_STATE_ASSET_HANDLES(EXPECT_LOADED)
#undef EXPECT_LOADED
  ASSERT_EQ(loads.size(), 4u);
  // A set, so the comparison with the four handles does not depend on the order of loading.
  std::set<int> handles;
  for (const SoundRequest& load : loads) {
    EXPECT_EQ(load.op, SoundRequest::Op::kLoad) << load.path;
    EXPECT_EQ(load.buffers, 3) << load.path;
    handles.insert(load.sound);
  }
  EXPECT_EQ(handles, (std::set<int>{snd_title, snd_battle, snd_clear, snd_over}));
  for (const int sound : handles) {
    EXPECT_EQ(PlaySound(sound, kPlayOnce, 1), 0) << "sound " << sound << " decodes and plays";
    EXPECT_EQ(StopSound(sound), 0);
  }
  EXPECT_TRUE(RunTick());
  int lit = 0;
  for (const std::uint32_t pixel : BackScreen().pixels) lit += pixel != kBlack;
  // More than 153600 of the 307200 pixels must be lit, far more than the prompt alone could light.
  EXPECT_GT(lit, kScreenWidth * kScreenHeight / 2) << "the background drawn from haikei.bmp";
  ShutdownPlatform();
  std::ifstream log("Log.txt");
  // Passes with no log at all, since the loop then reads nothing; only a line reporting a failed
  // load counts against start-up.
  for (std::string line; std::getline(log, line);) {
    EXPECT_EQ(line.find("could not be loaded"), std::string::npos) << line;
  }
}

// The key changes the scene within the title's tick, but the battle first runs on the next one, so
// battle_ticks is still 0 in between.
TEST_F(FrameLoopTest, SpaceOnTheTitleStartsTheBattleNextTick) {
  Tick();
  Tick({kKeySpace});
  EXPECT_EQ(scene, SCENE_BATTLE);
  EXPECT_EQ(battle_ticks, 0);
  Tick();
  EXPECT_EQ(battle_ticks, 1);
}

TEST_F(FrameLoopTest, OtherKeysDoNotStartTheBattle) {
  // All four keys are held in the same tick, so a combination does not start the battle either.
  Tick({kKeyEnter, kKeyLeft, kKeyRight, 0x1E});
  EXPECT_EQ(scene, SCENE_TITLE);
}

TEST_F(FrameLoopTest, BackgroundIsDrawnFromItsFileOnEveryTick) {
  // Without the file the title is text on black; once the file appears it
  // shows from the very next tick, and a changed file shows changed.
  std::filesystem::remove("Vorlane/haikei.bmp");
  Tick();
  // (5, 470) lies near the bottom left corner, clear of the prompt drawn from (200, 230), so it
  // shows the background alone.
  EXPECT_EQ(BackScreen().at(5, 470), kBlack);
  // Does nothing if the folder is already there, so the test works whether or not the fixture has
  // one.
  std::filesystem::create_directories("Vorlane");
  const std::vector<std::uint32_t> green(640 * 480, PackRgb(0, 90, 0));
  WriteBmp("Vorlane/haikei.bmp", 640, 480, green);
  Tick();
  EXPECT_EQ(BackScreen().at(5, 470), PackRgb(0, 90, 0));
  const std::vector<std::uint32_t> blue(640 * 480, PackRgb(0, 0, 90));
  WriteBmp("Vorlane/haikei.bmp", 640, 480, blue);
  Tick();
  EXPECT_EQ(BackScreen().at(5, 470), PackRgb(0, 0, 90));
}

// Nearly every field gets a value the reset would not leave there, so one that is skipped shows
// up. The fields meant to survive get distinctive values too, to catch a reset that clears too
// much.
TEST_F(FrameLoopTest, ResetCountsARetryAndRestoresTheRoundButNotEverything) {
  scene = SCENE_RESET;
  title_ticks = 7;
  battle_ticks = 300;
  clear_ticks = 4;
  over_ticks = 9;
  defeat_count = 3;
  retry_count = 2;
  player_x = 100;
  player_shot_active = true;
  player_shot_x = 118;
  player_shot_y = 52;
  enemy_x = 333;
  enemy_dx = -14;
  // The fields are active, x, y and timer. The four timers differ, so mixing up two launchers
  // would be noticed.
  shot_a = {1, 10, 20, 40};
  shot_b = {1, 11, 21, 12};
  shot_c = {0, 12, 22, 50};
  shot_d = {1, 13, 23, 70};

  EXPECT_EQ(Tick(), 1);  // the reset tick draws nothing and does not flip

  EXPECT_EQ(scene, SCENE_TITLE);
  EXPECT_EQ(retry_count, 3);
  EXPECT_EQ(title_ticks, 0);
  EXPECT_EQ(battle_ticks, 0);
  EXPECT_EQ(clear_ticks, 0);
  EXPECT_EQ(over_ticks, 0);
  EXPECT_EQ(defeat_count, 0);
  EXPECT_EQ(player_x, 288);
  EXPECT_FALSE(player_shot_active);
  EXPECT_EQ(enemy_x, 2);
  // Left alone: the shot's last position, the enemy's direction and the
  // launchers' timers.
  EXPECT_EQ(player_shot_x, 118);
  EXPECT_EQ(player_shot_y, 52);
  EXPECT_EQ(enemy_dx, -14);
  // The reset clears active, x and y but keeps each timer, so a launcher goes on counting into the
  // next round.
  const EnemyShot expected_a{0, 0, 0, 40}, expected_b{0, 0, 0, 12}, expected_c{0, 0, 0, 50}, expected_d{0, 0, 0, 70};
  // The pairs hold copies of the shots, taken after the reset tick.
  for (const auto& [shot, expected] : {std::pair{shot_a, expected_a}, std::pair{shot_b, expected_b},
                                       std::pair{shot_c, expected_c}, std::pair{shot_d, expected_d}}) {
    EXPECT_EQ(shot.active, expected.active);
    EXPECT_EQ(shot.x, expected.x);
    EXPECT_EQ(shot.y, expected.y);
    EXPECT_EQ(shot.timer, expected.timer);
  }
  // The asset handles stay as start-up left them.
  EXPECT_EQ(snd_title, kTitle);
  EXPECT_EQ(snd_over, kOver);
}

TEST_F(FrameLoopTest, TitleJingleOfTheNextRoundStartsTheTickAfterTheReset) {
  Tick();
  // Drops the first title's jingle, so the single play counted at the end can only come from the
  // new round.
  TakeSoundRequests();
  scene = SCENE_RESET;
  Tick();
  EXPECT_TRUE(TakeSoundRequests().empty());
  Tick();
  EXPECT_EQ(CountPlays(kTitle), 1);
}

}  // namespace
