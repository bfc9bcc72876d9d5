// The comforts around the game's window: whole-number full-screen scaling,
// controllers seen as keys, and where screenshots go, what they are called,
// and what a failure to save one says.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/input/controllers.h"
#include "platform/log/log.h"
#include "platform/window/screen_fit.h"
#include "platform/window/screenshots.h"
#include "support/portable.h"

namespace {

namespace fs = std::filesystem;

// The expected scale is the smaller of the whole quotients width/640 and height/480, but at least
// 1, and each offset is half of what is left over. For 1920x1080 the quotients are 3 and 2, so the
// picture is 1280x960 at (1920-1280)/2 = 320 and (1080-960)/2 = 60. An odd remainder is cut: 1279
// leaves 639, giving 319. A window smaller than the picture gives negative offsets.
TEST(ScreenFitTest, LargestWholeScaleThatFitsCentred) {
  struct Case {
    int width, height;
    ScreenFit fit;
  } const cases[] = {
      {640, 480, {1, 0, 0, 640, 480}},
      {1920, 1080, {2, 320, 60, 1280, 960}},
      {2560, 1440, {3, 320, 0, 1920, 1440}},
      {3840, 2160, {4, 640, 120, 2560, 1920}},
      {1280, 1024, {2, 0, 32, 1280, 960}},
      {1279, 2000, {1, 319, 760, 640, 480}},  // too narrow for ×2
      {800, 600, {1, 80, 60, 640, 480}},
      {320, 240, {1, -160, -120, 640, 480}},  // smaller than the picture: 1:1, its middle shown
      {0, 0, {1, -320, -240, 640, 480}},
  };
  for (const auto& c : cases) {
    const ScreenFit fit = FitPicture(c.width, c.height, 640, 480);
    EXPECT_EQ(fit.scale, c.fit.scale) << c.width << "x" << c.height;
    EXPECT_EQ(fit.x, c.fit.x) << c.width << "x" << c.height;
    EXPECT_EQ(fit.y, c.fit.y) << c.width << "x" << c.height;
    EXPECT_EQ(fit.width, c.fit.width) << c.width << "x" << c.height;
    EXPECT_EQ(fit.height, c.fit.height) << c.width << "x" << c.height;
  }
}

// The dead zone includes its edge: a stick at exactly kStickDeadZone either way holds nothing, and
// one step further holds a direction. The d-pad and stick are combined, not ranked, so opposite
// directions hold left and right together.
TEST(ControllerMappingTest, DpadStickAndButtonsActAsTheGamesKeys) {
  struct Case {
    const char* what;
    bool dpad_left, dpad_right;
    // Runs from -32768 to 32767, with negative to the left. The two ends differ in size, so both
    // are tried.
    int stick_x;
    bool south, start;
    bool left, right, space, enter;
  } const cases[] = {
      {"nothing", false, false, 0, false, false, false, false, false, false},
      {"d-pad left", true, false, 0, false, false, true, false, false, false},
      {"d-pad right", false, true, 0, false, false, false, true, false, false},
      {"stick inside the dead zone", false, false, -kStickDeadZone, false, false, false, false, false, false},
      {"stick just inside, right", false, false, kStickDeadZone, false, false, false, false, false, false},
      {"stick past the dead zone, left", false, false, -kStickDeadZone - 1, false, false, true, false, false, false},
      {"stick fully right", false, false, 32767, false, false, false, true, false, false},
      {"stick fully left", false, false, -32768, false, false, true, false, false, false},
      {"south button", false, false, 0, true, false, false, false, true, false},
      {"start", false, false, 0, false, true, false, false, false, true},
      {"d-pad and stick opposite", true, false, 32767, false, false, true, true, false, false},
  };
  for (const auto& c : cases) {
    const ControllerHold hold = HoldFromController(c.dpad_left, c.dpad_right, c.stick_x, c.south, c.start);
    EXPECT_EQ(hold.left, c.left) << c.what;
    EXPECT_EQ(hold.right, c.right) << c.what;
    EXPECT_EQ(hold.space, c.space) << c.what;
    EXPECT_EQ(hold.enter, c.enter) << c.what;
  }
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of its own, so two runs on one machine never share it.
    folder_ = MakeUniqueTempFolder("pellatine-shots-");
  }
  // Symbolic links are removed themselves and not followed, so the dangling link one test plants
  // goes with the folder.
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(ScreenshotTest, NamedByDateAndTimeAndNeverOverwritten) {
  std::tm when{};
  // tm_year counts from 1900 and tm_mon from 0, so month 11 is the 12 in the expected name.
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 15;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 7;
  EXPECT_EQ(ScreenshotName(when, 1), "Pellatine 2026-12-15 09-05-07.png");
  EXPECT_EQ(ScreenshotName(when, 3), "Pellatine 2026-12-15 09-05-07 (3).png");

  const PixelBuffer frame(640, 480, PackRgb(10, 20, 30));
  std::string why;
  // The test does not make the "Pellatine" subfolder, so saving has to create it.
  const fs::path first = SaveScreenshot(frame, folder_ / "Pellatine", when, why);
  // The same moment again: the plain name is taken by now, so the number 2 is added instead of
  // replacing the first file.
  const fs::path second = SaveScreenshot(frame, folder_ / "Pellatine", when, why);
  EXPECT_EQ(first, folder_ / "Pellatine" / "Pellatine 2026-12-15 09-05-07.png") << why;
  EXPECT_EQ(second, folder_ / "Pellatine" / "Pellatine 2026-12-15 09-05-07 (2).png") << why;
  EXPECT_GT(fs::file_size(first), 0u);
}

std::tm AMoment() {
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 15;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 7;
  return when;
}

// Reads the bytes unchanged. A file that cannot be opened reads as empty, so a missing log fails
// the text searches instead of throwing.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Numbers 1 to 5 are files, 6 is a folder and 7 a dangling link, so the first free number is 8.
// The earlier files must keep their contents.
TEST_F(ScreenshotTest, EveryTakenNameIsPassedOverWhateverHoldsIt) {
  const std::tm when = AMoment();
  const fs::path folder = folder_ / "Pellatine";
  fs::create_directories(folder);
  for (int n = 1; n <= 5; ++n) std::ofstream(folder / ScreenshotName(when, n)) << "an earlier screenshot " << n;
  fs::create_directory(folder / ScreenshotName(when, 6));
  // A link that leads nowhere: a new file made through it would land
  // somewhere else entirely.
  std::error_code no_links;
  // A check that follows links would report this name as free, because the target does not exist.
  // The name still has to count as taken.
  fs::create_symlink(folder_ / "nowhere" / "shot.png", folder / ScreenshotName(when, 7), no_links);
  if (no_links) std::ofstream(folder / ScreenshotName(when, 7)) << "where links cannot be made, a file";

  std::string why;
  const fs::path saved = SaveScreenshot(PixelBuffer(640, 480, PackRgb(10, 20, 30)), folder, when, why);
  EXPECT_EQ(saved, folder / ScreenshotName(when, 8)) << why;
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(ReadFile(folder / ScreenshotName(when, n)), "an earlier screenshot " + std::to_string(n));
  EXPECT_FALSE(fs::exists(folder_ / "nowhere"));
}

#if !defined(_WIN32)
// Lowers one of the process's limits for as long as it lives.
class LimitFor {
 public:
  // Only the soft limit is lowered. The hard limit stays as it was, because an unprivileged
  // process could not raise it again and the destructor could then not put the old value back.
  LimitFor(int resource, rlim_t value) : resource_(resource) {
    getrlimit(resource_, &saved_);
    const rlimit lowered{value, saved_.rlim_max};
    setrlimit(resource_, &lowered);
  }
  ~LimitFor() { setrlimit(resource_, &saved_); }
  // A copy would restore the limit when it went, while the original was still meant to hold it
  // down.
  LimitFor(const LimitFor&) = delete;
  LimitFor& operator=(const LimitFor&) = delete;

 private:
  int resource_;
  rlimit saved_{};
};

TEST_F(ScreenshotTest, EveryFailureSaysTheSystemsReason) {
  // The file size limit stands in for a full disk (a write past it fails
  // with EFBIG once SIGXFSZ is ignored); the open-files limit for a file
  // that cannot be made.
  struct Case {
    const char* what;
    int resource;
    // 100 bytes lets the file be created but not the picture be finished. A limit of 3 open files
    // allows only descriptors 0 to 2, which the standard streams already hold, so the next open
    // fails while those streams go on working.
    rlim_t limit;
    const char* failure;
    int error;
  } const cases[] = {
      {"the disk fills", RLIMIT_FSIZE, 100, "cannot write ", EFBIG},
      {"no file can be opened", RLIMIT_NOFILE, 3, "cannot create ", EMFILE},
  };
  const std::tm when = AMoment();
  const PixelBuffer frame(640, 480, PackRgb(10, 20, 30));
  // The default action of SIGXFSZ ends the process, so without this the first case would kill the
  // test run instead of making the write fail.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    fs::path saved;
    {
      // The inner block puts the limit back before the checks below, which may themselves need to
      // write output or open files.
      const LimitFor limit(c.resource, c.limit);
      saved = SaveScreenshot(frame, folder_, when, why);
    }
    EXPECT_TRUE(saved.empty());
    // Both cases expect number 1, which also relies on the first case leaving no partial file to
    // occupy that name.
    const std::string path = (folder_ / ScreenshotName(when, 1)).string();
    EXPECT_EQ(why, c.failure + path + ": " + std::strerror(c.error));
    EXPECT_FALSE(fs::exists(path)) << "a cut screenshot was left behind";
  }
  std::signal(SIGXFSZ, previous);
}
#endif

// A disk that does not answer: every write waits until the test opens it.
struct StalledDisk {
  // Guards open and writes, which the writers and the test both use.
  std::mutex mutex;
  // Serves two waits: the writers wait for open, and the test waits for writes to reach the limit.
  // Hence notify_all, since waking a single waiter could pick the wrong one.
  std::condition_variable opened;
  bool open = false;
  // Counts writes begun and never goes down, so it shows how many were let through while the disk
  // was stalled.
  int writes = 0;
  void Open() {
    const std::lock_guard hold(mutex);
    open = true;
    opened.notify_all();
  }
};

TEST_F(ScreenshotTest, AFewAtMostAreWrittenAtOnceAndAStalledDiskKeepsTheEndShort) {
  OpenLog(folder_ / "Log.txt");
  // Shared with the write function, because a stalled write can outlive the taker and still needs
  // the mutex and condition.
  const auto disk = std::make_shared<StalledDisk>();
  auto taker = std::make_unique<ScreenshotTaker>([disk](const PixelBuffer&, const std::tm&) {
    std::unique_lock hold(disk->mutex);
    ++disk->writes;
    disk->opened.notify_all();
    // Waiting releases the mutex, so further writers can get in and be counted.
    disk->opened.wait(hold, [&] { return disk->open; });
    return std::string("screenshot saved: after the disk came back");
  });
  const PixelBuffer frame(640, 480, PackRgb(10, 20, 30));
  const int presses = ScreenshotTaker::kMaxInFlight + 2;
  // Take has to return while the writes are stalled; if it waited for one, this loop would never
  // reach the Open call below.
  for (int i = 0; i < presses; ++i) taker->Take(frame);
  {
    std::unique_lock hold(disk->mutex);
    disk->opened.wait_for(hold, std::chrono::seconds(20),
                          [&] { return disk->writes >= ScreenshotTaker::kMaxInFlight; });
    EXPECT_EQ(disk->writes, ScreenshotTaker::kMaxInFlight);
  }

  // The end comes while every write still waits: bounded, not when the disk
  // answers. (Without the bound it would wait for good.)
  const auto ended = std::make_shared<std::promise<void>>();
  // The taker is destroyed on a detached thread, so an endless wait there fails the test instead
  // of hanging it. The promise is shared because that thread may outlast the test body.
  std::thread([taker = std::move(taker), ended]() mutable {
    taker.reset();
    ended->set_value();
  }).detach();
  const bool ended_in_time =
      ended->get_future().wait_for(ScreenshotTaker::kEndWait + std::chrono::seconds(20)) == std::future_status::ready;
  // Comes before the assertion, which returns on failure, so the stalled writers are released
  // either way.
  disk->Open();
  ASSERT_TRUE(ended_in_time) << "the taker waited for a stalled disk";
  CloseLog();
  const std::string log = ReadFile(folder_ / "Log.txt");
  std::size_t dropped = 0;
  for (std::size_t at = log.find("screenshot not taken"); at != std::string::npos;
       at = log.find("screenshot not taken", at + 1))
    ++dropped;
  // The presses are two more than kMaxInFlight, so exactly two are refused, each with its own log
  // line.
  EXPECT_EQ(dropped, 2u) << log;
  EXPECT_NE(log.find("still being written"), std::string::npos) << log;
  // The writers return this text only after Open, when the taker has already ended, so it must not
  // appear in the log.
  EXPECT_EQ(log.find("after the disk came back"), std::string::npos) << log;
}

TEST_F(ScreenshotTest, FolderFollowsThePlayersPicturesFolder) {
#if defined(_WIN32)
  GTEST_SKIP() << "XDG_PICTURES_DIR and user-dirs.dirs are the Linux desktop's; Windows has its own Pictures folder";
#endif
  // A null value means the variable was not set, which is put back as unset and not as an empty
  // string.
  const auto restore = [](const char* name, const char* value) {
    if (value) {
      SetEnv(name, value);
    } else {
      UnsetEnv(name);
    }
  };
  const char* const names[] = {"XDG_PICTURES_DIR", "HOME", "XDG_CONFIG_HOME"};
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* value = std::getenv(names[i]);
    had[i] = value != nullptr;
    // Copied, because a pointer from getenv may stop being valid once the environment is changed.
    saved[i] = value ? value : "";
  }

  fs::create_directories(folder_ / "home" / ".config");
  SetEnv("HOME", (folder_ / "home").string());
  UnsetEnv("XDG_CONFIG_HOME");
  UnsetEnv("XDG_PICTURES_DIR");
  // The order of preference is tested from the bottom up: with neither variable nor file, Pictures
  // under HOME; then the folder named in user-dirs.dirs, with $HOME expanded; then
  // XDG_PICTURES_DIR, which wins over the file still in place.
  EXPECT_EQ(ScreenshotFolder(), folder_ / "home" / "Pictures" / "Pellatine");

  std::ofstream(folder_ / "home" / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                                 << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(ScreenshotFolder(), folder_ / "home" / "Bilder" / "Pellatine");

  SetEnv("XDG_PICTURES_DIR", "/srv/pictures");
  EXPECT_EQ(ScreenshotFolder(), fs::path("/srv/pictures") / "Pellatine");

  for (int i = 0; i < 3; ++i) restore(names[i], had[i] ? saved[i].c_str() : nullptr);
}

// A screenshot is named by the player's local time, in a zone far either
// side of UTC: the name is the one for the local time just before or just
// after taking it. (Linux's pictures folder is moved here; Windows' is the
// user's Pictures, where the screenshot is removed again.)
TEST_F(ScreenshotTest, NamedByThePlayersLocalTime) {
  const std::optional<std::string> had_tz = GetEnv("TZ");
  const std::optional<std::string> had_pictures = GetEnv("XDG_PICTURES_DIR");
  SetEnv("XDG_PICTURES_DIR", folder_.string());
  const fs::path shots = ScreenshotFolder();
  // The folder may not exist before the first screenshot; the error code then ends the loop and
  // gives an empty set.
  const auto listing = [&] {
    std::set<fs::path> names;
    std::error_code error;
    for (fs::directory_iterator it(shots, error), end; !error && it != end; it.increment(error))
      names.insert(it->path().filename());
    return names;
  };
  const auto local_name = [](std::time_t at) { return ScreenshotName(*std::localtime(&at), 1); };
  // POSIX zone offsets count westwards, so "PLT-14" is 14 hours ahead of UTC and "PLT+12" is 12
  // behind. At any hour at least one of them has a different date from UTC, so a name made from
  // UTC cannot pass both.
  for (const char* zone : {"PLT-14", "PLT+12"}) {
    SetEnv("TZ", zone);
    tzset();
    const std::set<fs::path> before_names = listing();
    // Read before the screenshot and again after the taker has gone, so a second that ticks over
    // in between still matches one of the two names.
    const std::time_t before = std::time(nullptr);
    {
      ScreenshotTaker taker;
      taker.Take(PixelBuffer(640, 480, PackRgb(1, 2, 3)));
    }  // written once the taker goes
    const std::time_t after = std::time(nullptr);
    std::vector<std::string> made;
    // Only names absent from the earlier listing count, since the folder may already hold other
    // pictures.
    for (const fs::path& name : listing())
      if (!before_names.contains(name)) made.push_back(name.string());
    ASSERT_EQ(made.size(), 1u) << zone << " in " << shots;
    EXPECT_TRUE(made[0] == local_name(before) || made[0] == local_name(after))
        << zone << ": " << made[0] << ", local time " << local_name(before);
    std::error_code ignored;
    fs::remove(shots / made[0], ignored);
  }
  if (had_tz) {
    SetEnv("TZ", *had_tz);
  } else {
    UnsetEnv("TZ");
  }
  // Applies the restored zone, so later tests in this process do not run in the last one tried.
  tzset();
  if (had_pictures) {
    SetEnv("XDG_PICTURES_DIR", *had_pictures);
  } else {
    UnsetEnv("XDG_PICTURES_DIR");
  }
}

}  // namespace
