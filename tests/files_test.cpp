// The game's file names turned into host paths: backslashes become
// separators and trailing blanks go, in the working folder or under the
// data folder an installed game reads.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/data_folder.h"
#include "platform/files/paths.h"

namespace {

namespace fs = std::filesystem;

TEST(GamePathTest, BackslashesBecomeSeparatorsAndTrailingBlanksGoInTheWorkingFolderOrUnderTheBase) {
  struct Case {
    const char* base;  // empty: the working folder
    const char* game;
    const char* host;
  } const cases[] = {
      {"", "Vorlane\\haikei.bmp", "Vorlane/haikei.bmp"},
      {"", "Vorlane\\kuria se_quorvelin_onepoint01.ogg ", "Vorlane/kuria se_quorvelin_onepoint01.ogg"},
      {"", "Vorlane\\over se_quorvelin_onepoint31.ogg", "Vorlane/over se_quorvelin_onepoint31.ogg"},
      {"", "a\\b\\c.bmp   ", "a/b/c.bmp"},
      {"", "plain.bmp", "plain.bmp"},
      {"/usr/share/games/pellatine", "Vorlane\\haikei.bmp", "/usr/share/games/pellatine/Vorlane/haikei.bmp"},
      {"/usr/share/games/pellatine", "Vorlane\\over se_quorvelin_onepoint31.ogg  ",
       "/usr/share/games/pellatine/Vorlane/over se_quorvelin_onepoint31.ogg"},
      // ".." climbs one folder above the base, as it climbed above the working folder.
      {"/usr/share/games/pellatine", "..\\x.bmp", "/usr/share/games/pellatine/../x.bmp"},
      {"", "..\\x.bmp", "../x.bmp"},
  };
  for (const auto& c : cases) {
    const fs::path host = fs::path(c.host).make_preferred();
    EXPECT_EQ(ResolveGamePath(c.base, c.game), host) << c.base << " + " << c.game;
    if (*c.base == '\0') {
      EXPECT_EQ(GamePathToHost(c.game), host) << c.game;
    }
  }
  EXPECT_EQ(AbsoluteGamePath("Vorlane\\x.bmp "), fs::current_path() / "Vorlane" / "x.bmp");
}

}  // namespace
