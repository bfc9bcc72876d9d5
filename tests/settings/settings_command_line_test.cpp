// The command line's choices for one run: full screen or a window, and the
// window's scale read as the settings file reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_line/game_command_line.h"

namespace {

// Runs each row of a table through ParseGameCommandLine and compares either the error text or the
// two choices kept for one run. A nullopt stands for an option that was not given, which the rows
// hold apart from false (--windowed) and from 0 (--scale=auto). Giving --fullscreen twice is
// accepted, while giving it with --windowed is refused.
TEST(SettingsCommandLineTest, FullScreenWindowedAndScaleAreForOneRun) {
  const struct {
    std::vector<std::string> arguments;
    std::optional<bool> full_screen;
    std::optional<int> scale;
    const char* error;  // a part of it, or empty when accepted
  } cases[] = {
      {{}, std::nullopt, std::nullopt, ""},
      {{"--fullscreen"}, true, std::nullopt, ""},
      {{"--windowed", "--no-record"}, false, std::nullopt, ""},
      {{"--fullscreen", "--fullscreen"}, true, std::nullopt, ""},
      {{"--scale", "2"}, std::nullopt, 2, ""},
      {{"--scale=auto", "--fullscreen"}, true, 0, ""},
      {{"--scale", "8"}, std::nullopt, 8, ""},
      {{"--scale", "9"}, std::nullopt, std::nullopt, "--scale '9' is out of range (auto or 1 to 8)"},
      {{"--scale", "big"}, std::nullopt, std::nullopt, "--scale 'big' is not auto or 1 to 8"},
      {{"--scale"}, std::nullopt, std::nullopt, "option --scale needs a size"},
      {{"--scale="}, std::nullopt, std::nullopt, "option --scale needs a size"},
      {{"--fullscreen", "--windowed"}, std::nullopt, std::nullopt, "cannot both be given"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto options = ParseGameCommandLine(c.arguments, error);
    const std::string shown = testing::PrintToString(c.arguments);
    // The first character alone tells the two kinds of row apart: an empty string begins with its
    // closing NUL, so that row expects success.
    if (*c.error) {
      EXPECT_FALSE(options) << shown;
      EXPECT_NE(error.find(c.error), std::string::npos) << shown << ": " << error;
      continue;
    }
    // An assertion, since the next lines look inside options.
    ASSERT_TRUE(options) << shown << ": " << error;
    EXPECT_EQ(options->one_run.full_screen, c.full_screen) << shown;
    EXPECT_EQ(options->one_run.window_scale, c.scale) << shown;
  }
}

}  // namespace
