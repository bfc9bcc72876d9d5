// The recorder: what it writes reads back as the ticks it was given, the
// file holds every tick up to the last checkpoint while the play goes on, a
// write that fails ends the recording with one log line, the folder keeps
// only the last plays, and the game's command line.
#include "platform/recording/play_recorder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/command_line/game_command_line.h"
#include "platform/drawing/screen_checksum.h"
#include "platform/log/log.h"
#include "platform/platform.h"
#include "platform/recording/asset_digest.h"
#include "platform/recording/recording.h"
#include "platform/recording/recording_files.h"
#include "support/portable.h"

namespace fs = std::filesystem;

namespace {

// Reads the bytes in binary mode, so line ends arrive as they were written. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Parses a copy of the file's present bytes, so it can be called while a recorder still has the
// file open. A refusal is reported here with the parser's message but does not stop the test. The
// empty result is passed on, and callers check it before they use it.
std::optional<Recording> ReadRecording(const fs::path& path) {
  std::istringstream in(ReadFile(path));
  std::string error;
  auto recording = ParseRecording(in, error);
  EXPECT_TRUE(recording) << error;
  return recording;
}

// Each tick's keys, from a recording's runs.
std::vector<std::vector<int>> TickKeys(const Recording& recording) {
  std::vector<std::vector<int>> ticks;
  KeyRunCursor cursor(recording.runs);
  while (const std::vector<int>* keys = cursor.NextTick()) ticks.push_back(*keys);
  return ticks;
}

class PlayRecorderTest : public testing::Test {
 protected:
  void SetUp() override { folder_ = MakeUniqueTempFolder("pellatine-recorder-test-"); }
  void TearDown() override {
    // The error code overload does not throw, so a folder that cannot be fully removed does not
    // disturb the test's result.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Ticks 1.. with these keys held (scan codes), each tick's state checksum
  // its own number, on a screen coloured by the tick.
  void Feed(PlayRecorder& recorder, const std::vector<std::vector<int>>& ticks) {
    for (const auto& held : ticks) {
      // Starts with no key down on each tick, so a key counts as held only on the ticks that list
      // it.
      KeyboardState keys{};
      for (int key : held) keys[static_cast<std::size_t>(key)] = true;
      recorder.Keys(keys);
      // The tick count is read before EndTick raises it, so tick n is painted with red n - 1 while
      // its state checksum is n. The checkpoint test below paints the same colours again and
      // depends on this offset.
      screen_.pixels.assign(screen_.pixels.size(), PackRgb(static_cast<int>(recorder.ticks()), 0, 0));
      recorder.EndTick(static_cast<std::uint32_t>(recorder.ticks() + 1), screen_, now_);
    }
  }

  fs::path folder_;
  PixelBuffer screen_{64, 48};
  // The time handed to the recorder. It stands still unless a test moves it, so no write caused by
  // elapsed time happens by chance.
  PlayRecorder::Clock::time_point now_{};
};

TEST_F(PlayRecorderTest, ReadsBackAsTheKeysTheGameReadWithACheckpointEvery30Ticks) {
  const fs::path path = folder_ / "play.txt";
  PlayRecorder recorder(std::fopen(path.string().c_str(), "wb"), path.string(), {"1.0", 99, "T"}, now_);
  recorder.NoteAsset("Vorlane\\pshot.bmp", folder_ / "none.bmp");
  std::vector<std::vector<int>> fed;
  for (int tick = 1; tick <= 65; ++tick) {
    if (tick < 10) {
      fed.push_back({});
    } else if (tick < 40) {
      fed.push_back({kKeyLeft, kKeySpace});
    } else if (tick < 50) {
      fed.push_back({0x1E});  // a key the game never reads
    } else {
      fed.push_back({kKeyKeypadEnter, kKeyRight});  // keypad Enter is Enter to the game
    }
  }
  Feed(recorder, fed);
  recorder.Finish();

  const auto recording = ReadRecording(path);
  ASSERT_TRUE(recording);
  EXPECT_EQ(recording->seed, 99u);
  EXPECT_EQ(recording->total_ticks, 65u);
  EXPECT_TRUE(recording->ended);
  const auto ticks = TickKeys(*recording);
  ASSERT_EQ(ticks.size(), 65u);
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    const std::vector<int> expected = i + 1 < 10   ? std::vector<int>{}
                                      : i + 1 < 40 ? std::vector<int>{kKeyLeft, kKeySpace}
                                      : i + 1 < 50 ? std::vector<int>{}
                                                   : std::vector<int>{kKeyRight, kKeyEnter};
    EXPECT_EQ(ticks[i], expected) << "tick " << i + 1;
  }
  ASSERT_EQ(recording->checkpoints.size(), 2u);
  for (const Checkpoint& checkpoint : recording->checkpoints) {
    EXPECT_EQ(checkpoint.state, checkpoint.tick);
    screen_.pixels.assign(screen_.pixels.size(), PackRgb(static_cast<int>(checkpoint.tick - 1), 0, 0));
    EXPECT_EQ(checkpoint.screen, ScreenChecksum(screen_)) << "tick " << checkpoint.tick;
  }
  ASSERT_EQ(recording->assets.size(), 1u);
  EXPECT_FALSE(recording->assets[0].found);
}

// A SIGTERM during start-up, or a window closed before its first tick.
TEST_F(PlayRecorderTest, APlayEndedBeforeItsFirstTickReadsBack) {
  const fs::path path = folder_ / "play.txt";
  {
    PlayRecorder recorder(std::fopen(path.string().c_str(), "wb"), path.string(), {"1.0", 3, "T"}, now_);
    std::ofstream(folder_ / "eshot.bmp", std::ios::binary) << "BM";
    recorder.NoteAsset("Vorlane\\eshot.bmp", folder_ / "eshot.bmp");
    recorder.NoteAsset("Vorlane\\rikejo.bmp", folder_ / "rikejo.bmp");
    recorder.Finish();
  }
  const auto recording = ReadRecording(path);
  ASSERT_TRUE(recording) << ReadFile(path);
  EXPECT_TRUE(recording->ended);
  EXPECT_EQ(recording->total_ticks, 0u);
  ASSERT_EQ(recording->assets.size(), 2u);
  EXPECT_TRUE(recording->assets[0].found);
  EXPECT_EQ(recording->assets[0].size, 2u);
  EXPECT_FALSE(recording->assets[1].found);
}

TEST_F(PlayRecorderTest, TheFileHoldsEveryTickUpToTheLastCheckpointWhileThePlayGoesOn) {
  const fs::path path = folder_ / "play.txt";
  PlayRecorder recorder(std::fopen(path.string().c_str(), "wb"), path.string(), {"1.0", 5, "T"}, now_);
  // 75 ticks at a standing clock pass the checkpoints at 30 and 60. Ticks 61 to 75 are still with
  // the recorder, so the file must show 60.
  Feed(recorder, std::vector<std::vector<int>>(75, {kKeySpace}));
  // Still recording: what a crash now would leave.
  const auto recording = ReadRecording(path);
  ASSERT_TRUE(recording);
  EXPECT_EQ(recording->total_ticks, 60u);
  EXPECT_EQ(recording->checkpoints.size(), 2u);
  EXPECT_FALSE(recording->ended);
  // And a second of wall time without a checkpoint writes what there is.
  now_ += std::chrono::milliseconds(1500);
  // Tick 76 is not a multiple of 30, so only the moved clock can bring it and the 15 ticks waiting
  // before it into the file.
  Feed(recorder, {{kKeySpace}});
  EXPECT_EQ(ReadRecording(path)->total_ticks, 76u);
}

TEST_F(PlayRecorderTest, AFailedWriteEndsTheRecordingWithOneLogLine) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  OpenLog((folder_ / "Log.txt").string());
  {
    PlayRecorder recorder(std::fopen("/dev/full", "wb"), "/dev/full", {"1.0", 5, "T"}, now_);
    EXPECT_FALSE(recorder.recording());
    Feed(recorder, std::vector<std::vector<int>>(100, {kKeySpace}));
    recorder.Finish();
  }
  CloseLog();
  const std::string log = ReadFile(folder_ / "Log.txt");
  const auto first = log.find("recording stopped");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("recording stopped", first + 1), std::string::npos) << log;
  EXPECT_NE(log.find("the game plays on"), std::string::npos) << log;
  // What failed, where, and the system's reason, in one line.
  EXPECT_NE(log.find("recording stopped after tick 0: writing /dev/full failed (" + std::string(std::strerror(ENOSPC)) +
                     "); the game plays on"),
            std::string::npos)
      << log;
}

TEST_F(PlayRecorderTest, TheFolderKeepsTheLast20PlaysWithin20MegabytesOldestGoingFirst) {
  for (int i = 0; i < 25; ++i) {
    char name[64];
    // The zero-padded number makes the order of names the order of age, with 00 the oldest.
    std::snprintf(name, sizeof name, "play-20260101-0000%02d.txt", i);
    std::ofstream(folder_ / name) << std::string(1000, 'x');
  }
  // This name does not have the form of a recording, so it must neither be deleted nor count
  // towards the limit.
  std::ofstream(folder_ / "notes.txt") << "the player's own";
  const fs::path current = folder_ / "play-20260101-000099.txt";
  std::ofstream(current) << "";
  // The current play takes one of the 20 places. Of the 25 earlier ones the newest 19 stay, 06 to
  // 24, and 00 to 05 go.
  PruneRecordings(folder_, current);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder_)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  ASSERT_EQ(left.size(), 21u);  // 19 earlier plays, this one, the notes
  EXPECT_EQ(left.front(), "notes.txt");
  EXPECT_EQ(left[1], "play-20260101-000006.txt");

  // By size: three earlier plays of 1000 bytes within 2500 keeps two.
  PruneRecordings(folder_, current, {20, 2500});
  // The current file is empty, so plays 23 and 24 make 2000 bytes. Play 22 would bring the total
  // to 3000, over the 2500 allowed.
  EXPECT_FALSE(fs::exists(folder_ / "play-20260101-000022.txt"));
  EXPECT_TRUE(fs::exists(folder_ / "play-20260101-000023.txt"));
  EXPECT_TRUE(fs::exists(folder_ / "play-20260101-000024.txt"));
  EXPECT_TRUE(fs::exists(current));
}

// The seed is written as the clock gave it, on either side of 2^31, and
// reads back the same.
TEST_F(PlayRecorderTest, EverySeedIsWrittenWholeAndReadsBack) {
  for (const std::uint32_t seed : {0u, 2147483647u, 2147483648u, 4294967295u}) {
    const fs::path path = folder_ / ("seed-" + std::to_string(seed) + ".txt");
    PlayRecorder recorder(std::fopen(path.string().c_str(), "wb"), path.string(), {"1.0", seed, "T"}, now_);
    Feed(recorder, std::vector<std::vector<int>>(3, std::vector<int>{}));
    recorder.Finish();
    EXPECT_NE(ReadFile(path).find("\nseed " + std::to_string(seed) + "\n"), std::string::npos) << ReadFile(path);
    const auto recording = ReadRecording(path);
    ASSERT_TRUE(recording) << seed;
    EXPECT_EQ(recording->seed, seed);
  }
}

// An asset here is the one recorded only if its size and its checksum both
// match; each difference is named with both sides.
TEST_F(PlayRecorderTest, AnAssetDiffersUnlessItsSizeAndChecksumBothMatch) {
  std::ofstream(folder_ / "here.bmp", std::ios::binary) << "BM12";
  const RecordedAsset here = DigestAsset("Vorlane\\eshot.bmp", folder_ / "here.bmp");
  ASSERT_TRUE(here.found);
  ASSERT_EQ(here.size, 4u);
  const auto recorded = [&](bool found, std::uint64_t size, std::uint32_t crc32) {
    RecordedAsset asset = here;
    asset.found = found;
    asset.size = size;
    asset.crc32 = crc32;
    return asset;
  };
  // One side of a difference as it is named.
  const auto side = [](std::uint64_t size, std::uint32_t crc32) {
    std::string text = std::to_string(size);
    text += " bytes, CRC-32 ";
    text += Hex32(crc32);
    return text;
  };
  const std::uint32_t crc = here.crc32;
  const struct {
    const char* name;
    RecordedAsset recorded;
    const char* file;
    std::string recorded_side;  // empty: no difference
    std::string here_side;
  } cases[] = {
      {"the same", here, "here.bmp", "", ""},
      {"same size, other checksum", recorded(true, 4, crc ^ 1u), "here.bmp", side(4, crc ^ 1u), side(4, crc)},
      {"other size, same checksum", recorded(true, 5, crc), "here.bmp", side(5, crc), side(4, crc)},
      {"gone since", here, "gone.bmp", side(4, crc), "missing or refused"},
      {"new since", recorded(false, 0, 0), "here.bmp", "missing or refused", side(4, crc)},
      {"missing then and now", recorded(false, 0, 0), "gone.bmp", "", ""},
  };
  for (const auto& c : cases) {
    const std::string said = AssetDifference(c.recorded, folder_ / c.file);
    if (c.recorded_side.empty()) {
      EXPECT_EQ(said, "") << c.name;
      continue;
    }
    std::string expected = "asset 'Vorlane\\eshot.bmp' differs from the recording's: recorded ";
    expected += c.recorded_side;
    expected += ", here ";
    expected += c.here_side;
    EXPECT_EQ(said, expected) << c.name;
  }
}

// The budget is in bytes of the earlier plays: exactly 20 MB of them stay,
// one byte more and the oldest goes. (Sparse files: nothing is written.)
TEST_F(PlayRecorderTest, TheBudgetKeepsExactly20MegabytesAndPrunesOneByteMore) {
  const struct {
    std::uintmax_t last_size;
    bool oldest_kept;
  } cases[] = {{10u * 1024 * 1024, true}, {10u * 1024 * 1024 + 1, false}};
  for (const auto& c : cases) {
    const fs::path oldest = folder_ / "play-20260101-000001.txt";
    const fs::path last = folder_ / "play-20260101-000002.txt";
    const fs::path current = folder_ / "play-20260101-000003.txt";
    for (const fs::path& path : {oldest, last, current}) std::ofstream(path) << "";
    fs::resize_file(oldest, 10u * 1024 * 1024);
    fs::resize_file(last, c.last_size);
    PruneRecordings(folder_, current);
    EXPECT_EQ(fs::exists(oldest), c.oldest_kept) << c.last_size;
    EXPECT_TRUE(fs::exists(last)) << c.last_size;
    EXPECT_TRUE(fs::exists(current)) << c.last_size;
  }
}

// The name holds the start's every field in its own place, so plays a
// minute, an hour or a day apart never share one.
TEST_F(PlayRecorderTest, TheNameIsTheStartsDateAndTimeFieldByField) {
  std::tm started{};
  started.tm_year = 2027 - 1900;
  started.tm_mon = 2;  // March
  started.tm_mday = 4;
  started.tm_hour = 5;
  started.tm_min = 6;
  started.tm_sec = 7;
  fs::path made;
  std::string why;
  std::FILE* file = CreateRecordingFile(folder_, 12, started, made, why);
  ASSERT_TRUE(file) << why;
  std::fclose(file);
  EXPECT_EQ(made.filename(), "play-000012-20270304-050607.txt");
}

TEST_F(PlayRecorderTest, TwoPlaysInOneSecondGetTwoFiles) {
  std::tm started{};
  started.tm_year = 126;
  started.tm_mday = 1;
  fs::path first, second;
  std::string why;
  std::FILE* a = CreateRecordingFile(folder_ / "Recordings", 7, started, first, why);
  std::FILE* b = CreateRecordingFile(folder_ / "Recordings", 7, started, second, why);
  ASSERT_TRUE(a && b) << why;
  std::fclose(a);
  std::fclose(b);
  EXPECT_EQ(first.filename(), "play-000007-20260101-000000.txt");
  EXPECT_EQ(second.filename(), "play-000008-20260101-000000.txt");
  EXPECT_TRUE(IsRecordingName(second.filename().string()));
}

struct CommandLineCase {
  std::vector<std::string> arguments;
  bool accepted;
  std::string error_or_replay;  // a part of the error, or the recording to replay
};

TEST(GameCommandLine, ReadsItsOptionsAndRefusesAnythingElse) {
  const std::vector<CommandLineCase> cases = {
      {{}, true, ""},
      {{"--no-record"}, true, ""},
      {{"--replay", "a.txt"}, true, "a.txt"},
      {{"--replay=b.txt", "--no-record"}, true, "b.txt"},
      {{"--replay"}, false, "needs a recording"},
      {{"--replay="}, false, "needs a recording"},
      {{"--replay", "a", "--replay", "b"}, false, "twice"},
      {{"--full-screen"}, false, "unknown option '--full-screen'"},
      {{"-x"}, false, "unknown option '-x'"},
      {{"stray.txt"}, false, "unexpected argument 'stray.txt'"},
      {{"--"}, true, ""},  // the end of the options, as in every program
      {{"--no-record", "--"}, true, ""},
      {{"--", "--no-record"}, false, "unexpected argument '--no-record'"},
      {{"--", "--"}, false, "unexpected argument '--'"},
  };
  for (const CommandLineCase& c : cases) {
    std::string error;
    const auto options = ParseGameCommandLine(c.arguments, error);
    ASSERT_EQ(options.has_value(), c.accepted) << testing::PrintToString(c.arguments) << ": " << error;
    if (!c.accepted) {
      EXPECT_NE(error.find(c.error_or_replay), std::string::npos) << error;
    } else {
      EXPECT_EQ(options->replay_path.value_or(""), c.error_or_replay);
    }
  }
  std::string error;
  EXPECT_TRUE(ParseGameCommandLine({"--help", "--bogus"}, error)->help);
  EXPECT_TRUE(ParseGameCommandLine({"--version"}, error)->version);
  EXPECT_NE(GameVersionText().find(PELLATINE_VERSION), std::string::npos);
  // Only the documented values turn recording off; anything else is not
  // understood (the game logs it and records).
  const std::optional<bool> kOff = true, kOn = false, kNotUnderstood = std::nullopt;
  for (const auto& [value, off] :
       std::vector<std::pair<const char*, std::optional<bool>>>{{nullptr, kOn},
                                                                {"", kOn},
                                                                {"0", kOn},
                                                                {"false", kOn},
                                                                {"no", kOn},
                                                                {"OFF", kOn},
                                                                {"1", kOff},
                                                                {"true", kOff},
                                                                {"yes", kOff},
                                                                {"On", kOff},
                                                                {"2", kNotUnderstood},
                                                                {"nein", kNotUnderstood},
                                                                {" 1", kNotUnderstood},
                                                                {"yes please", kNotUnderstood}}) {
    EXPECT_EQ(RecordingOffInEnvironment(value), off) << (value ? value : "unset");
  }
  EXPECT_EQ(ShownEnvironmentValue("a\x1b[2Jb"), "'a\\x1b[2Jb'");
  EXPECT_FALSE(ChooseRecording(true, "0").record);
  EXPECT_EQ(ChooseRecording(false, "off").note, "");
  EXPECT_EQ(
      ChooseRecording(false, "\x1b").note,
      "PELLATINE_NO_RECORD='\\x1b' is not a value that turns recording off (1, true, yes or on): recording this play");
  std::string cut(1, '\'');  // appended: GCC 12 sees a false overlap in "'" + std::string(...)
  cut += std::string(40, 'y') + "...'";
  EXPECT_EQ(ShownEnvironmentValue(std::string(100, 'y').c_str()), cut);
}

}  // namespace
