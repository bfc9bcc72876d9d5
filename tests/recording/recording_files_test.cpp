// The recordings' folder: a play's number orders the files as they were
// written whatever the clock said, the last play's recording is never
// removed, nothing is read or removed before the window shows, one play's
// recording ends at its size limit with its end line, and a folder that
// cannot be made says what is in its place.
#include "platform/recording/recording_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/platform.h"
#include "platform/recording/play_recorder.h"
#include "platform/recording/recording.h"
#include "platform/recording/recording_session.h"
#include "support/portable.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class RecordingFilesTest : public testing::Test {
 protected:
  void SetUp() override { folder_ = MakeUniqueTempFolder("pellatine-recordings-test-"); }
  void TearDown() override {
    CloseLog();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  void Make(const std::string& name, std::size_t size = 1000) const {
    std::ofstream(folder_ / name) << std::string(size, 'x');
  }
  fs::path folder_;
};

TEST(RecordingNames, APlaysNumberIsItsPlaceInTheOrderWritten) {
  const struct {
    const char* name;
    std::optional<std::uint64_t> number;
  } cases[] = {
      {"play-000042-20260101-101010.txt", 42},
      {"play-1234567890-19700101-000000.txt", 1234567890},
      {"play-20260101-101010.txt", 0},  // an earlier version's: before every numbered one
      {"play-20260101-101010-3.txt", 0},
      {"play--20260101-101010.txt", std::nullopt},
      {"play-000042-2026011-101010.txt", std::nullopt},
      {"play-000042-20260101-101010.txt.bak", std::nullopt},
      {"play-x-20260101-101010.txt", std::nullopt},
      {"notes.txt", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(RecordingNumber(c.name), c.number) << c.name;
}

TEST_F(RecordingFilesTest, ThePlaysNumberOrdersThemWhateverTheClockSaid) {
  // Plays 1 to 18 in 2026, then the clock set back to 2000 for plays 19 to
  // 21 (the last the one before this play), and two of an earlier version.
  Make("play-20260101-000000.txt");
  Make("play-20260101-000001.txt");
  for (int n = 1; n <= 21; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "play-%06d-%s.txt", n, n <= 18 ? "20260102-000000" : "20000101-000000");
    Make(name);
  }
  Make("notes.txt");
  EXPECT_EQ(NextRecordingNumber(folder_), 22u);
  const fs::path current = folder_ / "play-000022-20000101-000100.txt";
  Make(current.filename().string(), 0);

  PruneRecordings(folder_, current);
  const std::vector<std::string> left = Names(folder_);
  ASSERT_EQ(left.size(), 21u) << testing::PrintToString(left);  // 19 earlier plays, this one, the notes
  EXPECT_EQ(left.front(), "notes.txt");
  EXPECT_EQ(left[1], "play-000003-20260102-000000.txt");  // the earlier version's two, then plays 1 and 2, went
  EXPECT_TRUE(fs::exists(folder_ / "play-000021-20000101-000000.txt"));
}

TEST_F(RecordingFilesTest, TheLastPlaysRecordingStaysWhateverItsSize) {
  Make("play-000001-20260101-000000.txt");
  Make("play-000002-20260101-000000.txt");
  Make("play-000003-20260101-000000.txt", 3000);  // more than the whole budget
  const fs::path current = folder_ / "play-000004-20260101-000000.txt";
  Make(current.filename().string(), 0);
  PruneRecordings(folder_, current, {20, 2500});
  EXPECT_EQ(Names(folder_), (std::vector<std::string>{"play-000003-20260101-000000.txt", current.filename().string()}));
}

TEST_F(RecordingFilesTest, AFolderThatCannotBeMadeSaysWhatIsInItsPlace) {
  std::ofstream(folder_ / "a file") << "not a folder";
  std::error_code no_links;
  fs::create_symlink(folder_ / "gone", folder_ / "dangling", no_links);
  fs::create_symlink(folder_ / "a file", folder_ / "to a file", no_links);
  const struct {
    const char* name;
    std::string says;
  } cases[] = {
      {"a file", "a file is in its place"},
      {"dangling", "a link to " + (folder_ / "gone").string() + ", which leads nowhere, is in its place"},
      {"to a file", "a link to " + (folder_ / "a file").string() + ", which is not a folder, is in its place"},
  };
  for (const auto& c : cases) {
    if (no_links && c.name != std::string("a file")) continue;  // Windows without the privilege for links
    fs::path made;
    std::string why;
    EXPECT_EQ(CreateRecordingFile(folder_ / c.name, 1, std::tm{}, made, why), nullptr) << c.name;
    EXPECT_EQ(why, "cannot make the folder " + (folder_ / c.name).string() + ": " + c.says);
  }
}

TEST_F(RecordingFilesTest, ARecordingEndsAtItsSizeLimitWithItsEndLineAndThePlayGoesOn) {
  OpenLog(folder_ / "Log.txt");
  const fs::path path = folder_ / "play.txt";
  constexpr std::uint64_t kLimit = 3000;
  PlayRecorder recorder(std::fopen(path.string().c_str(), "wb"), path.string(), {"1.0", 5, "T"}, {}, kLimit);
  PixelBuffer screen(64, 48);
  std::uint64_t ticks = 0;
  for (; ticks < 2000 && recorder.recording(); ++ticks) {
    KeyboardState keys{};
    keys[static_cast<std::size_t>(ticks % 2 ? kKeyLeft : kKeyRight)] = true;  // a new run every tick
    recorder.Keys(keys);
    recorder.EndTick(1, screen, PlayRecorder::Clock::time_point{});
  }
  EXPECT_FALSE(recorder.recording()) << "still recording after 2000 ticks";
  recorder.EndTick(1, screen, PlayRecorder::Clock::time_point{});  // the play goes on
  recorder.Finish();
  CloseLog();

  const std::string text = ReadFile(path);
  EXPECT_LE(text.size(), kLimit);
  EXPECT_GT(text.size(), kLimit - 200);
  std::istringstream in(text);
  std::string error;
  const auto recording = ParseRecording(in, error);
  ASSERT_TRUE(recording) << error;
  EXPECT_TRUE(recording->ended);
  EXPECT_EQ(recording->total_ticks, ticks);
  const std::string log = ReadFile(folder_ / "Log.txt");
  EXPECT_NE(log.find("recording stopped after tick " + std::to_string(ticks) + ": " + path.string() + " reached 2 KB"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("the game plays on"), std::string::npos) << log;
}

TEST_F(RecordingFilesTest, NothingInTheFolderIsReadOrRemovedBeforeTheWindowShows) {
  const fs::path log_file = folder_ / "Log.txt";
  const fs::path recordings = RecordingFolder(log_file);
  fs::create_directories(recordings);
  for (int n = 1; n <= 30; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "play-%06d-20260101-000000.txt", n);
    std::ofstream(recordings / name) << "x";
  }
  OpenLog(log_file);
  for (const bool window_shown : {false, true}) {
    SCOPED_TRACE(window_shown ? "the window showed" : "ended before the window showed");
    const std::vector<std::string> before = Names(recordings);
    RecordingSession session;
    session.StartRecording(log_file, 7, TextLanguage::kJapanese);
    EXPECT_EQ(Names(recordings), before) << "touched at the start";
    KeyboardState keys{};
    session.TakeKeys(keys);
    session.EndTick(1, PixelBuffer(64, 48));
    if (window_shown) session.WindowShown();
    session.End();
    // Ended before its window showed, the play leaves its recording and
    // prunes nothing; the next play, once its window shows, prunes.
    const std::vector<std::string> names = Names(recordings);
    ASSERT_EQ(names.size(), window_shown ? 20u : 31u);
    EXPECT_EQ(names.back().substr(0, 12), window_shown ? "play-000032-" : "play-000031-");
    std::istringstream in(ReadFile(recordings / names.back()));
    std::string error;
    const auto recording = ParseRecording(in, error);
    ASSERT_TRUE(recording) << error;
    EXPECT_EQ(recording->total_ticks, 1u);
    EXPECT_TRUE(recording->ended);
  }
  CloseLog();
  EXPECT_NE(ReadFile(log_file).find("recording this play to " + recordings.string()), std::string::npos);
}

}  // namespace
