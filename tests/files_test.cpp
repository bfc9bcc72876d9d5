// The game's file names turned into host paths: backslashes become
// separators and trailing blanks go.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/paths.h"

namespace {

TEST(GamePathTest, BackslashesBecomeSeparatorsAndTrailingBlanksGo) {
  struct Case {
    const char* game;
    const char* host;
  } const cases[] = {
      {"Vorlane\\haikei.bmp", "Vorlane/haikei.bmp"},
      {"Vorlane\\kuria se_quorvelin_onepoint01.ogg ", "Vorlane/kuria se_quorvelin_onepoint01.ogg"},
      {"Vorlane\\over se_quorvelin_onepoint31.ogg", "Vorlane/over se_quorvelin_onepoint31.ogg"},
      {"a\\b\\c.bmp   ", "a/b/c.bmp"},
      {"plain.bmp", "plain.bmp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GamePathToHost(c.game), std::filesystem::path(c.host).make_preferred()) << c.game;
  }
  EXPECT_EQ(AbsoluteGamePath("Vorlane\\x.bmp "), std::filesystem::current_path() / "Vorlane" / "x.bmp");
}

}  // namespace
