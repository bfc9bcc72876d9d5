// The real executable as a process: it starts with nothing to load, ends
// with 0 when told to close, refuses a second copy, and gives up cleanly
// when there is no display.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/game_fixture.h"
#include "support/log_file.h"
#include "support/posix_child.h"

namespace {

using namespace std::chrono_literals;

// One run of the game with its own environment, in the current directory.
class GameProcess : public PosixChild {
 public:
  explicit GameProcess(const std::vector<std::string>& environment, std::vector<std::string> arguments = {})
      : PosixChild(WithProgram(std::move(arguments)), environment) {}
  // With standard input, output and error closed.
  struct StreamsClosed {};
  GameProcess(const std::vector<std::string>& environment, StreamsClosed)
      : PosixChild({PELLATINE_GAME_PATH}, environment, "", "", true) {}
  // SIGTERM ends the game as closing its window does.
  void AskToClose() const { Signal(SIGTERM); }

 private:
  static std::vector<std::string> WithProgram(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), PELLATINE_GAME_PATH);
    return arguments;
  }
};

class ProcessTest : public ::testing::Test {
 protected:
  // An invisible window the tests ask for by name, a private lock folder and
  // no sound device.
  std::vector<std::string> Environment(bool with_display = true) const {
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + scratch_.path().string(), "SDL_AUDIODRIVER=dummy",
                                    "PATH=/usr/bin:/bin"};
    if (with_display) env.push_back("SDL_VIDEODRIVER=dummy");
    return env;
  }
  ScratchDirectory scratch_;
};

TEST_F(ProcessTest, StartsWithEveryAssetMissingAndEndsWithZeroWhenClosed) {
  GameProcess game(Environment());
  ASSERT_TRUE(game.started());
  // Every file is tried before the first frame; the game watches for
  // signals from when its window opens, well before.
  ASSERT_TRUE(LogShows("First frame shown", 10000ms)) << ReadFile("Log.txt");
  EXPECT_FALSE(game.WaitFor(0ms)) << "the game should keep running";
  game.AskToClose();
  EXPECT_EQ(game.WaitFor(3000ms), 0);

  const std::string log = ReadFile("Log.txt");
  const std::string first_line = log.substr(0, log.find_first_of("\r\n"));
  EXPECT_TRUE(first_line.ends_with(":Pellatine starting (version " PELLATINE_VERSION ")")) << first_line;
  for (const char* name :
       {"haikei.bmp", "samura.bmp", "rikejo.bmp", "pshot.bmp", "eshot.bmp", "taitoru se_quorvelin_retro25.ogg",
        "game_quorvelin_1_battle05.ogg", "kuria se_quorvelin_onepoint01.ogg", "over se_quorvelin_onepoint31.ogg"}) {
    EXPECT_NE(log.find((scratch_.path() / "Vorlane" / name).string()), std::string::npos) << name;
  }
}

TEST_F(ProcessTest, SecondCopyEndsAtOnceAndLeavesTheFirstCopysLogAlone) {
  GameProcess first(Environment());
  ASSERT_TRUE(LogShows("First frame shown", 10000ms)) << ReadFile("Log.txt");
  ASSERT_FALSE(first.WaitFor(0ms));
  const std::string log_before = ReadFile("Log.txt");
  ASSERT_FALSE(log_before.empty());

  GameProcess second(Environment());
  EXPECT_EQ(second.WaitFor(2000ms), 0);
  EXPECT_FALSE(first.WaitFor(0ms)) << "the first copy should still run";
  const std::string log_after = ReadFile("Log.txt");
  EXPECT_EQ(log_after.substr(0, log_before.size()), log_before);
  EXPECT_NE(ReadFile("stderr.txt").find("already running"), std::string::npos);

  first.AskToClose();
  EXPECT_EQ(first.WaitFor(3000ms), 0);
  // Once the first copy is gone, the next one starts (and writes a new log).
  std::filesystem::remove("Log.txt");
  GameProcess third(Environment());
  ASSERT_TRUE(LogShows("First frame shown", 10000ms)) << ReadFile("Log.txt");
  EXPECT_FALSE(third.WaitFor(0ms));
  third.AskToClose();
  EXPECT_EQ(third.WaitFor(3000ms), 0);
}

TEST_F(ProcessTest, WithNoDisplayItSaysWhyAndEndsWithZero) {
  GameProcess game(Environment(/*with_display=*/false));
  EXPECT_EQ(game.WaitFor(3000ms), 0);
  EXPECT_NE(ReadFile("Log.txt").find("no display"), std::string::npos);
  EXPECT_NE(ReadFile("stderr.txt").find("no display"), std::string::npos);
}

TEST_F(ProcessTest, StartedWithItsStandardStreamsClosedItsLogHoldsOnlyItsOwnLines) {
  // No display: the reason goes to the log and to standard error, which
  // must not be the log's own descriptor.
  GameProcess game(Environment(/*with_display=*/false), GameProcess::StreamsClosed{});
  EXPECT_EQ(game.WaitFor(3000ms), 0);
  const std::vector<std::string> lines = Lines(ReadFile("Log.txt"));
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    const std::size_t colon = line.find(':');
    EXPECT_TRUE(colon != std::string::npos && colon > 0 && line.find_first_not_of("0123456789") == colon)
        << "a line not the log's own: " << line;
  }
}

TEST_F(ProcessTest, TheLogSaysWhetherThisPlayIsRecorded) {
  const struct {
    std::vector<std::string> arguments;
    const char* variable;  // PELLATINE_NO_RECORD, or null
    const char* says;
    bool recorded;
  } cases[] = {
      {{"--no-record"}, nullptr, "not recording this play: --no-record", false},
      {{}, "1", "not recording this play: PELLATINE_NO_RECORD='1'", false},
      {{}, "Yes", "not recording this play: PELLATINE_NO_RECORD='Yes'", false},
      {{"--"}, "false", "recording this play to Recordings/", true},
      {{}, "nein", "PELLATINE_NO_RECORD='nein' is not a value that turns recording off", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    std::filesystem::remove_all("Recordings");
    std::filesystem::remove("Log.txt");
    std::vector<std::string> environment = Environment();
    if (c.variable) environment.push_back(std::string("PELLATINE_NO_RECORD=") + c.variable);
    GameProcess game(environment, c.arguments);
    ASSERT_TRUE(LogShows("First frame shown", 10000ms)) << ReadFile("Log.txt");
    game.AskToClose();
    EXPECT_EQ(game.WaitFor(5000ms), 0);
    const std::string log = ReadFile("Log.txt");
    EXPECT_NE(log.find(c.says), std::string::npos) << log;
    EXPECT_EQ(std::filesystem::exists("Recordings"), c.recorded) << log;
  }
}

// Recording is switched off by --no-record, by PELLATINE_NO_RECORD, or by
// both; with neither, a play leaves its recording.
TEST(RecordingSwitch, OffByTheOptionOrTheEnvironmentOrBoth) {
  const ScratchDirectory scratch;
  const struct {
    bool option;
    bool environment;
    bool recorded;
  } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
  for (const auto& c : cases) {
    const std::string name =
        std::string("option ") + (c.option ? "on" : "off") + ", environment " + (c.environment ? "on" : "off");
    std::filesystem::remove_all("Recordings");
    std::filesystem::remove("Log.txt");
    std::vector<std::string> arguments = {PELLATINE_GAME_PATH};
    if (c.option) arguments.push_back("--no-record");
    std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + scratch.path().string(), "SDL_AUDIODRIVER=dummy",
                                            "SDL_VIDEODRIVER=dummy", "PATH=/usr/bin:/bin"};
    if (c.environment) environment.push_back("PELLATINE_NO_RECORD=1");
    PosixChild game(arguments, environment);
    ASSERT_TRUE(LogShows("First frame shown", 10000ms)) << name << ": " << ReadFile("Log.txt");
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitFor(3000ms), 0) << name;
    std::size_t made = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it("Recordings", error), end; !error && it != end; it.increment(error))
      ++made;
    EXPECT_EQ(made, c.recorded ? 1u : 0u) << name;
    EXPECT_EQ(ReadFile("Log.txt").find("recording this play to") != std::string::npos, c.recorded)
        << name << ": " << ReadFile("Log.txt");
  }
}

}  // namespace
