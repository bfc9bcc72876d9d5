// Replaying recordings with the built pellatine-replay: a recording made by
// the recorder while the game played matches at every checkpoint; one key
// changed is caught at the next checkpoint, which is named; a recording cut
// short is replayed up to its cut and says so; broken ones are refused
// before the game starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game_state/game_state.h"
#include "main/frame_loop.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/recording/play_recorder.h"
#include "support/portable.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The keys of each tick of a short play: the title, Space, a battle with
// walking and firing.
std::vector<int> KeysOfTick(int tick) {
  if (tick == 6) return {kKeySpace};
  if (tick > 30 && tick <= 60) return {kKeyRight};
  if (tick > 90 && tick <= 120) return {kKeyLeft, kKeySpace};
  return {};
}
constexpr int kPlayTicks = 150;

class ReplayRecording : public testing::Test {
 protected:
  void SetUp() override {
    const fs::path assets = fs::path(PELLATINE_SOURCE_DIR) / "Vorlane";
    folder_ = MakeUniqueTempFolder("pellatine-replay-recording-test-");
    LinkOrCopyFolder(assets, folder_ / "Vorlane");
    recording_ = Record();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Plays the game here, in this process, recording it as the window does.
  std::string Record() {
    const fs::path before = fs::current_path();
    fs::current_path(folder_);
    InitGameState();
    HeadlessHost& host = UseHeadlessHost();
    StartUp();
    SeedRandom(12345);
    const fs::path path = folder_ / "made.txt";
    {
      PlayRecorder recorder(std::fopen(path.string().c_str(), "wb"), path.string(), {PELLATINE_VERSION, 12345, "T"},
                            PlayRecorder::Clock::now());
      for (int tick = 1; tick <= kPlayTicks; ++tick) {
        const std::vector<int> held = KeysOfTick(tick);
        host.HoldKeys(held);
        KeyboardState keys{};
        for (int key : held) keys[static_cast<std::size_t>(key)] = true;
        recorder.Keys(keys);
        RunTick();
        recorder.EndTick(GameStateChecksum(), BackScreen(), PlayRecorder::Clock::now());
      }
    }
    ShutdownPlatform();
    fs::current_path(before);
    return ReadFile(path);
  }

  int Replay(const std::string& recording, const std::string& options = "") {
    std::ofstream(folder_ / "recording.txt", std::ios::binary) << recording;
    ChildOptions child{{}, {}, true, folder_, "stdout.txt", "stderr.txt"};
    if (!options.empty()) child.arguments.push_back(options);
    child.arguments.push_back("recording.txt");
    fs::remove(folder_ / "stderr.txt");
    fs::remove(folder_ / "Log.txt");
    fs::remove(folder_ / "Log-replay.txt");
    const int code = RunToEnd(PELLATINE_REPLAY_EXE, child);
    stderr_text_ = ReadFile(folder_ / "stderr.txt");
    return code;
  }

  // The recording with `from` replaced by `to` once.
  std::string Changed(const std::string& from, const std::string& to) const {
    std::string changed = recording_;
    const auto at = changed.find(from);
    EXPECT_NE(at, std::string::npos) << "no '" << from << "' in\n" << recording_;
    if (at != std::string::npos) changed.replace(at, from.size(), to);
    return changed;
  }

  fs::path folder_;
  std::string recording_;
  std::string stderr_text_;
};

TEST_F(ReplayRecording, APlayReplaysWithEveryCheckpointMatching) {
  EXPECT_EQ(Replay(recording_), 0) << stderr_text_;
  EXPECT_NE(stderr_text_.find("all 5 checkpoints match"), std::string::npos) << stderr_text_;
  // The trace's screen checksum at a checkpoint's tick is the checkpoint's.
  EXPECT_EQ(Replay(recording_, "--trace=trace.jsonl"), 0) << stderr_text_;
  const std::string trace = ReadFile(folder_ / "trace.jsonl");
  const auto check = recording_.find("check 60 state ");
  ASSERT_NE(check, std::string::npos);
  const std::string screen = recording_.substr(recording_.find("screen ", check) + 7, 8);
  const auto tick60 = trace.find("{\"tick\":60,");
  ASSERT_NE(tick60, std::string::npos);
  const std::string line = trace.substr(tick60, trace.find('\n', tick60) - tick60);
  EXPECT_NE(line.find("\"screen_crc32\":" + std::to_string(std::stoul(screen, nullptr, 16))), std::string::npos)
      << line;
}

TEST_F(ReplayRecording, OneKeyChangedIsCaughtAtTheNextCheckpointWithItsTick) {
  // Ticks 61 to 90 held nothing; one tick of Left moves the player.
  EXPECT_EQ(Replay(Changed("30\ncheck 90", "1 left\n29\ncheck 90")), 3) << stderr_text_;
  EXPECT_NE(stderr_text_.find("checkpoint at tick 90: state recorded "), std::string::npos) << stderr_text_;
  EXPECT_NE(stderr_text_.find("(2 checkpoints before it matched)"), std::string::npos) << stderr_text_;
  EXPECT_TRUE(fs::exists(folder_ / "Log-replay.txt")) << "the game ran, and logged beside the tool";
}

// A changed checkpoint is named with the recorded and the replayed value,
// each in its place.
TEST_F(ReplayRecording, AChangedCheckpointNamesTheRecordedAndTheReplayedValue) {
  const auto at = recording_.find("check 60 state ");
  ASSERT_NE(at, std::string::npos);
  const std::string state = recording_.substr(at + 15, 8);
  const std::string screen = recording_.substr(recording_.find("screen ", at) + 7, 8);
  const std::string other = state == "00000000" ? "00000001" : "00000000";
  const struct {
    std::string from, to, difference;
  } cases[] = {
      {"check 60 state " + state, "check 60 state " + other, "state recorded " + other + ", replayed " + state},
      {"screen " + screen, "screen " + other, "screen recorded " + other + ", replayed " + screen},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Replay(Changed(c.from, c.to)), 3) << stderr_text_;
    EXPECT_NE(
        stderr_text_.find("DIFFERS: checkpoint at tick 60: " + c.difference + " (1 checkpoints before it matched)"),
        std::string::npos)
        << c.difference << ": " << stderr_text_;
  }
}

TEST_F(ReplayRecording, ARecordingCutShortReplaysUpToTheCutAndSaysSo) {
  const std::string cut = recording_.substr(0, recording_.find("check 90") + 12);
  EXPECT_EQ(Replay(cut), 4) << stderr_text_;
  EXPECT_NE(stderr_text_.find("all 2 checkpoints match (90 of 90 ticks)"), std::string::npos) << stderr_text_;
  EXPECT_NE(stderr_text_.find("cut short after tick 90"), std::string::npos) << stderr_text_;
  // Cut after a whole line: only the end line is missing.
  const std::string whole = recording_.substr(0, recording_.find("end "));
  EXPECT_EQ(Replay(whole), 4) << stderr_text_;
  EXPECT_NE(stderr_text_.find("all 5 checkpoints match (" + std::to_string(kPlayTicks) + " of " +
                              std::to_string(kPlayTicks) + " ticks)"),
            std::string::npos)
      << stderr_text_;
  EXPECT_NE(stderr_text_.find("(it has no end line)"), std::string::npos) << stderr_text_;
}

TEST_F(ReplayRecording, BrokenRecordingsAreRefusedBeforeTheGameStarts) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {Changed("recording 1", "recording 9"), "recording.txt: line 2: recording format 9"},
      {Changed("check 60", "check 61"), "the checkpoint names tick 61 but the runs before it hold 60"},
      {Changed("seed 12345", "seed 99999999999"), "line 4: the seed line"},
      {std::string("recording 1\n\x89PNG\r\n\x1a\n\xff\xfe\x00\x01"), "recording.txt: line 2: unknown line"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Replay(c.text), 2) << c.message;
    EXPECT_NE(stderr_text_.find(c.message), std::string::npos) << stderr_text_;
    // The tool's game writes Log-replay.txt (never the game's Log.txt).
    EXPECT_FALSE(fs::exists(folder_ / "Log-replay.txt")) << "the game was started for: " << c.message;
    EXPECT_FALSE(fs::exists(folder_ / "Log.txt")) << c.message;
  }
  EXPECT_EQ(Replay(recording_, "--seed=3"), 2);
  EXPECT_NE(stderr_text_.find("carries its own seed"), std::string::npos) << stderr_text_;
}

TEST_F(ReplayRecording, AssetsThatDifferFromTheRecordingAreNamed) {
  // The recorder in this test saw no loads: the header is given two.
  const std::string with_asset =
      Changed("start T\n", "start T\nasset 5 00000000 Vorlane\\samura.bmp\nasset - - Vorlane\\eshot.bmp\n");
  EXPECT_EQ(Replay(with_asset), 0) << stderr_text_;
  EXPECT_NE(stderr_text_.find("warning: asset 'Vorlane\\samura.bmp' differs from the recording's: recorded 5 bytes"),
            std::string::npos)
      << stderr_text_;
  EXPECT_NE(stderr_text_.find("asset 'Vorlane\\eshot.bmp' differs from the recording's: recorded missing or refused"),
            std::string::npos)
      << stderr_text_;
}

}  // namespace
