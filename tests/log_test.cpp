// The diagnostic log over long runs and on unwritable disks: a line repeated
// every tick becomes one line and a count at most once a minute, the count
// keeps the order of events, and a log that cannot be written is said once
// on stderr while the caller runs on.
#include "platform/log/log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto kTick = std::chrono::microseconds(33334);  // 30 ticks a second

// The log's lines without their time stamps.
std::vector<std::string> Texts(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> texts;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    texts.push_back(line.substr(line.find(':') + 1));
  }
  return texts;
}

class LogRepeatTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(log_.Open("Log.txt", now_)); }
  void Say(const std::string& text) { log_.Line(text, now_); }
  ScratchDirectory scratch_;
  std::ostringstream complaints_;
  DiagnosticLog log_{complaints_};
  DiagnosticLog::Clock::time_point now_{};
};

TEST_F(LogRepeatTest, ALineRepeatedEveryTickForAnHourGivesOneLineAndACountAMinute) {
  const std::string missing = "image could not be opened: /game/Vorlane/haikei.bmp";
  for (int tick = 0; tick < 30 * 3600; ++tick, now_ += kTick) Say(missing);
  Say("Pellatine shut down");
  log_.Close(now_);

  const std::vector<std::string> texts = Texts("Log.txt");
  ASSERT_EQ(texts.size(), 1u + 60u + 1u);
  EXPECT_EQ(texts.front(), missing);
  EXPECT_EQ(texts[1], missing + " (repeated 1800 times)");
  EXPECT_EQ(texts.back(), "Pellatine shut down");
  EXPECT_EQ(complaints_.str(), "");
}

TEST_F(LogRepeatTest, ACountOwedIsWrittenBeforeTheNextDifferentLine) {
  for (int tick = 0; tick < 10; ++tick, now_ += kTick) Say("a failed");
  Say("window inactive: holding the game");
  now_ += kTick;
  Say("a failed");  // after another line it shows in full again
  now_ += kTick;
  Say("a failed");
  now_ += 10s;
  Say("a failed");  // and so it does after a quiet spell
  Say("b failed");
  Say("a failed");  // lines taking turns are each written
  log_.Close(now_);
  EXPECT_EQ(Texts("Log.txt"),
            (std::vector<std::string>{"a failed", "a failed (repeated 9 times)", "window inactive: holding the game",
                                      "a failed", "a failed (repeated 1 time)", "a failed", "b failed", "a failed"}));
}

TEST_F(LogRepeatTest, ACountStillOwedIsWrittenWhenTheLogCloses) {
  Say("x");
  now_ += kTick;
  Say("x");
  log_.Close(now_);
  EXPECT_EQ(Texts("Log.txt"), (std::vector<std::string>{"x", "x (repeated 1 time)"}));
}

TEST(LogPlaceTest, AFifoInPlaceOfTheLogIsReplacedNeverWaitedOn) {
  ScratchDirectory scratch;
  ASSERT_EQ(mkfifo("Log.txt", 0600), 0);
  std::ostringstream complaints;
  DiagnosticLog log(complaints);
  ASSERT_TRUE(log.Open("Log.txt", DiagnosticLog::Clock::now()));
  log.Close(DiagnosticLog::Clock::now());
  EXPECT_TRUE(fs::is_regular_file("Log.txt"));
}

// Places a log cannot be written: each is said once on stderr, and nothing
// else fails.
TEST(LogFailureTest, AnUnwritableLogIsSaidOnceAndTheGameRunsOn) {
  ScratchDirectory scratch;
  fs::create_directory("a folder");

  struct Case {
    const char* path;
    const char* reason;
  };
  for (const Case& c : {Case{"/dev/full", "No space left on device"}, Case{"a folder", "it is a folder"},
                        Case{"no/such/folder/Log.txt", "No such file or directory"}}) {
    SCOPED_TRACE(c.path);
    std::ostringstream complaints;
    DiagnosticLog log(complaints);
    const auto now = DiagnosticLog::Clock::now();
    log.Open(c.path, now);
    for (int i = 0; i < 3; ++i) log.Line("line " + std::to_string(i), now);
    log.Close(now);
    const std::string said = complaints.str();
    EXPECT_NE(said.find(std::string("the log ") + c.path + " (" + c.reason), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "said more than once: " << said;
  }
  EXPECT_TRUE(fs::exists("/dev/full")) << "the log removed a device";
}

// A read-only working folder, as an ordinary user meets it (as root, the
// check runs in a child that has become nobody, since root writes anywhere).
TEST(LogFailureTest, AReadOnlyFolderIsSaidOnce) {
  ScratchDirectory scratch;
  fs::permissions(scratch.path(),
                  fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_exec | fs::perms::others_read);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipe_ends[0]);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    std::ostringstream complaints;
    {
      DiagnosticLog log(complaints);
      log.Open("Log.txt", DiagnosticLog::Clock::now());
      log.Line("a line", DiagnosticLog::Clock::now());
    }
    const std::string said = complaints.str();
    if (write(pipe_ends[1], said.data(), said.size()) < 0) _exit(11);
    _exit(0);
  }
  close(pipe_ends[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
  close(pipe_ends[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(said.find("cannot create the log Log.txt (Permission denied)"), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  fs::permissions(scratch.path(), fs::perms::owner_all);
}

}  // namespace
