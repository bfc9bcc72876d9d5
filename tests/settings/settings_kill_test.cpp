// A kill at any moment of a rewrite leaves a settings file that reads whole:
// the old one or the new one, with every line of the player's still there.
// A small program rewrites the file without pause and is killed at random
// moments; after each kill the file is read as the game would read it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/settings/settings_file.h"
#include "support/game_fixture.h"
#include "support/portable.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SettingsKillTest, AKillDuringARewriteLeavesTheOldFileOrTheNewOne) {
  ScratchDirectory scratch;
  const fs::path file = scratch.path() / "settings.ini";
  // The player's own notes make each write long enough to be cut short.
  std::string notes;
  for (int line = 0; line < 600; ++line) notes += "; the player's note " + std::to_string(line) + " ...........\n";
  std::ofstream(file, std::ios::binary) << notes << "\n[sound]\nvolume = 100\n";

  std::mt19937 random(12345);
  std::uniform_int_distribution<int> moment(0, 8);
  int changed = 0;
  int last_volume = 100;
  // Under Wine each start takes about a second: fewer rounds there.
#if defined(_WIN32)
  const int rounds = 10;
#else
  const int rounds = 30;
#endif
  for (int round = 0; round < rounds; ++round) {
    ChildProgram rewriter(PELLATINE_SETTINGS_REWRITER_PATH, ChildOptions{{file.string()}, {}, true, {}, {}, {}});
    ASSERT_TRUE(rewriter.started());
    // Killed a random moment after its first write, in the midst of writing.
    const auto before = fs::last_write_time(file);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fs::last_write_time(file) == before && std::chrono::steady_clock::now() < limit) {
    }
    const auto written = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - written < std::chrono::milliseconds(moment(random))) {
    }
    rewriter.Kill();
    rewriter.WaitFor(std::chrono::seconds(10));

    const std::string text = ReadAll(file);
    const SettingsRead read = ReadSettingsText(text);
    ASSERT_TRUE(read.problems.empty()) << "round " << round << ": " << read.problems.front();
    ASSERT_NE(text.find("; the player's note 599"), std::string::npos) << "round " << round << ": cut short";
    const int volume = read.settings.volume;
    ASSERT_TRUE(volume == 30 || volume == 70 || volume == 100) << "round " << round << ": " << volume;
    if (volume != last_volume) ++changed;
    last_volume = volume;
  }
  EXPECT_GT(changed, 0) << "the rewriter never got to write: the test proved nothing";
}

}  // namespace
