// The real executable as a process: it starts with nothing to load, ends
// with 0 when told to close, refuses a second copy, and gives up cleanly
// when there is no display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game_fixture.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One run of the game with its own environment, in the current directory.
class GameProcess {
 public:
  explicit GameProcess(const std::vector<std::string>& environment) {
    std::vector<std::string> env = environment;
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = PELLATINE_GAME_PATH;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "stderr.txt", O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~GameProcess() {
    if (pid_ > 0 && !exit_code_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // The exit code if the process ended within `limit`.
  std::optional<int> WaitFor(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!exit_code_ && std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else {
        std::this_thread::sleep_for(10ms);
      }
    }
    return exit_code_;
  }

  // SDL turns a termination request into a close of the window.
  void AskToClose() const { kill(pid_, SIGTERM); }
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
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
  EXPECT_FALSE(game.WaitFor(800ms)) << "the game should keep running";
  game.AskToClose();
  EXPECT_EQ(game.WaitFor(3000ms), 0);

  const std::string log = ReadFile("Log.txt");
  for (const char* name :
       {"haikei.bmp", "samura.bmp", "rikejo.bmp", "pshot.bmp", "eshot.bmp", "taitoru se_quorvelin_retro25.ogg",
        "game_quorvelin_1_battle05.ogg", "kuria se_quorvelin_onepoint01.ogg", "over se_quorvelin_onepoint31.ogg"}) {
    EXPECT_NE(log.find((scratch_.path() / "Vorlane" / name).string()), std::string::npos) << name;
  }
}

TEST_F(ProcessTest, SecondCopyEndsAtOnceAndLeavesTheFirstCopysLogAlone) {
  GameProcess first(Environment());
  ASSERT_FALSE(first.WaitFor(800ms));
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
  // Once the first copy is gone, the next one starts.
  GameProcess third(Environment());
  EXPECT_FALSE(third.WaitFor(800ms));
  third.AskToClose();
  EXPECT_EQ(third.WaitFor(3000ms), 0);
}

TEST_F(ProcessTest, WithNoDisplayItSaysWhyAndEndsWithZero) {
  GameProcess game(Environment(/*with_display=*/false));
  EXPECT_EQ(game.WaitFor(3000ms), 0);
  EXPECT_NE(ReadFile("Log.txt").find("no display"), std::string::npos);
  EXPECT_NE(ReadFile("stderr.txt").find("no display"), std::string::npos);
}

}  // namespace
