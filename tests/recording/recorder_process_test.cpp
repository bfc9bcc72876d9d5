// The game as a process, recording its play while asset files are hostile:
// a FIFO, a link to /dev/zero and a sparse 20 GB file in place of three
// pictures. The recorder digests the assets at the first tick; none of
// these may stall the game there, so it plays past its second checkpoint,
// ends on the first SIGTERM and records each as refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/game_fixture.h"
#include "support/log_file.h"
#include "support/posix_child.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The recording the game is writing, or empty.
std::string RecordingText() {
  std::error_code error;
  for (fs::directory_iterator it("Recordings", error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().starts_with("play-")) return ReadFile(it->path());
  }
  return {};
}

bool RecordingShows(const std::string& text, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (RecordingText().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

TEST(RecorderProcessTest, HostileAssetsNeverStallTheGameAndAreRecordedAsRefused) {
  ScratchDirectory scratch;
  scratch.CopyAssets();
  struct Hostile {
    const char* file;
    const char* kind;
  };
  const std::vector<Hostile> hostile = {{"pshot.bmp", "fifo"}, {"eshot.bmp", "zero"}, {"samura.bmp", "sparse"}};
  for (const Hostile& h : hostile) {
    const fs::path path = fs::path("Vorlane") / h.file;
    fs::remove(path);
    const std::string kind = h.kind;
    if (kind == "fifo") {
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    } else if (kind == "zero") {
      fs::create_symlink("/dev/zero", path);
    } else {
      std::ofstream(path, std::ios::binary).put('B');
      fs::resize_file(path, std::uintmax_t{20} << 30);
    }
  }
  PosixChild game({PELLATINE_GAME_PATH}, {"XDG_RUNTIME_DIR=" + scratch.path().string(), "SDL_AUDIODRIVER=dummy",
                                          "SDL_VIDEODRIVER=dummy", "PATH=/usr/bin:/bin"});
  ASSERT_TRUE(game.started());
  // Two checkpoints: a second of play after the first tick's digests.
  EXPECT_TRUE(RecordingShows("check 60 ", 15000ms)) << RecordingText() << ReadFile("Log.txt");
  game.Signal(SIGTERM);
  EXPECT_EQ(game.WaitFor(5000ms), 0) << "the first SIGTERM ends the game";
  const std::string recording = RecordingText();
  for (const Hostile& h : hostile) {
    EXPECT_NE(recording.find(std::string("asset - - Vorlane\\") + h.file + "\n"), std::string::npos) << h.kind << "\n"
                                                                                                     << recording;
  }
  EXPECT_NE(recording.find("Vorlane\\haikei.bmp\n"), std::string::npos) << recording;
  EXPECT_EQ(recording.find("asset - - Vorlane\\haikei.bmp"), std::string::npos) << "a good file is digested";
}

}  // namespace
