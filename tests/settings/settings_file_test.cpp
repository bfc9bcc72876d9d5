// The settings file's text: each bad line gives one problem naming its line
// and that setting keeps its default while the others apply; a rewrite keeps
// every line the player wrote and reads back as what was written.
#include "platform/settings/settings_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/settings/settings_table.h"

namespace {

using namespace std::string_literals;

// Feeds settings text held in memory to ReadSettingsText and WriteSettingsText and checks the
// settings, the problems and the rewritten text. Bad input goes through a table of BadInput rows;
// checks on defaults walk SettingsTable instead, so they follow the table when a setting is added.
// Rewrites are read back and then written a second time with the same settings, which must change
// nothing. No test here touches a settings file on disk.
struct BadInput {
  const char* what;
  // A std::string and not a char pointer, so that rows with the s suffix keep the bytes after a
  // NUL.
  std::string text;
  // Whole messages in the order of their lines; empty means that nothing may be reported.
  std::vector<std::string> problems;
  int scale;  // what the settings read as (0: auto)
  bool full_screen;
};

TEST(SettingsFileTest, EachBadLineIsNamedAndOnlyItsSettingTakesTheDefault) {
  const std::vector<BadInput> cases = {
      {"good values", "[window]\nscale = 3\nfull_screen = on\n", {}, 3, true},
      {"any case, CR LF, a byte order mark", "\xEF\xBB\xBF[Window]\r\nSCALE = 2\r\nfull_screen=ON\r\n", {}, 2, true},
      {"the last of two wins",
       "[window]\nscale = 2\nscale = 4\n",
       {"line 2: 'scale = 2' is given again on line 3; kept as a comment"},
       4,
       false},
      {"a word for a number",
       "[window]\nscale = big\nfull_screen = on\n",
       {"line 2: window.scale 'big' is not auto or 1 to 8; auto is used"},
       0,
       true},
      {"out of range",
       "[window]\nfull_screen = on\r\n\r\nscale = 9\n",
       {"line 4: window.scale '9' is out of range (auto or 1 to 8); auto is used"},
       0,
       true},
      {"a number far out of range",
       "[window]\nscale = 99999999999999999999\n",
       {"line 2: window.scale '99999999999999999999' is out of range (auto or 1 to 8); auto is used"},
       0,
       false},
      {"no value",
       "[window]\nscale =\nfull_screen = on\n",
       {"line 2: window.scale '' has no value; auto is used"},
       0,
       true},
      {"a switch neither on nor off",
       "[window]\nfull_screen = yes please\nscale = 2\n",
       {"line 2: window.full_screen 'yes please' is not off or on; off is used"},
       2,
       false},
      {"a fraction for a whole number",
       "[sound]\nvolume = 50.5\n[window]\nscale=2\n",
       {"line 2: sound.volume '50.5' is not 0 to 100; 100 is used"},
       2,
       false},
      {"an unknown setting",
       "[window]\nsize = 3\nscale = 2\n",
       {"line 2: unknown setting 'size' in [window]; kept, not used"},
       2,
       false},
      {"a setting outside any section",
       "scale = 2\n[window]\nfull_screen = on\n",
       {"line 1: unknown setting 'scale' outside any [section]; kept, not used"},
       0,
       true},
      {"a setting in an unknown section",
       "[screen]\nscale = 2\n",
       {"line 2: unknown setting 'scale' in [screen]; kept, not used"},
       0,
       false},
      {"no '='",
       "[window]\nfull screen on\nscale = 2\n",
       {"line 2: 'full screen on' is not a setting (no '='); kept as a comment"},
       2,
       false},
      {"no name",
       "[window]\n= 3\nscale = 2\n",
       {"line 2: '= 3' has no setting name before '='; kept as a comment"},
       2,
       false},
      {"an unclosed section",
       "[window\nscale = 2\n[window]\nfull_screen = on\n",
       {"line 1: '[window' opens a section with no ']'; kept as a comment",
        "line 2: unknown setting 'scale' outside any [section]; kept, not used"},
       0,
       true},
      {"a NUL byte",
       "[window]\nscale = 2\0junk\nfull_screen = on\n"s,
       {"line 2: 'scale = 2\\x00junk' holds a NUL byte; kept as a comment"},
       0,
       true},
      {"control bytes are shown escaped",
       "[window]\nscale = \x1b[31m\n",
       {"line 2: window.scale '\\x1b[31m' is not auto or 1 to 8; auto is used"},
       0,
       false},
      {"not text at all",
       "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s,
       {"line 1: '\\x89PNG' is not a setting (no '='); kept as a comment",
        "line 2: '\\x1a' is not a setting (no '='); kept as a comment",
        "line 3: '\\x00\\x00\\x00' holds a NUL byte; kept as a comment",
        "line 4: 'IHDR' is not a setting (no '='); kept as a comment"},
       0,
       false},
  };
  for (const BadInput& c : cases) {
    const SettingsRead read = ReadSettingsText(c.text);
    // Comparing the whole list makes an extra, missing or reordered problem fail, so the rows with
    // good values also prove that the reader stays silent.
    EXPECT_EQ(read.problems, c.problems) << c.what;
    // Both settings are checked in each row to show that a bad line does not spoil its neighbour:
    // scale = big falls back to 0 while full_screen = on below it still counts.
    EXPECT_EQ(read.settings.window_scale, c.scale) << c.what;
    EXPECT_EQ(read.settings.full_screen, c.full_screen) << c.what;
  }
}

TEST(SettingsFileTest, NothingOrOnlyCommentsGivesEveryDefault) {
  for (const char* text : {"", "\n\n", "; nothing yet\n", "# all\n\n# comments\n"}) {
    const SettingsRead read = ReadSettingsText(text);
    EXPECT_TRUE(read.problems.empty()) << text;
    for (const SettingEntry& entry : SettingsTable()) {
      EXPECT_EQ(entry.get(read.settings), entry.default_value) << text << SettingLabel(entry);
    }
  }
}

// The defaults live in two places, the values a fresh Settings starts with and default_value in
// the table. Whoever changes one must change the other.
TEST(SettingsFileTest, TheTableDeclaresTheDefaultsTheStructStartsWith) {
  const Settings defaults;
  for (const SettingEntry& entry : SettingsTable()) {
    EXPECT_EQ(entry.get(defaults), entry.default_value) << SettingLabel(entry);
    std::string why;
    // A default must also survive being turned into text and parsed again, so the writer never
    // puts a default in the file that the reader would refuse.
    EXPECT_EQ(ReadSettingValue(entry, SettingValueText(entry, entry.default_value), why), entry.default_value)
        << SettingLabel(entry);
  }
}

TEST(SettingsFileTest, ANewFileSaysWhatEachSettingDoesAndReadsBack) {
  Settings settings;
  // Scale 2, full screen on and volume 35 all differ from their defaults of 0, off and 100, so a
  // value lost in writing or reading cannot pass unnoticed.
  settings.window_scale = 2;
  settings.full_screen = true;
  settings.full_screen_scaling = FullScreenScaling::kSharp;
  settings.language = TextLanguage::kEnglish;
  settings.volume = 35;
  settings.mute = true;
  // Empty old text stands for a file that does not exist yet: there are no lines of the player's
  // to keep.
  const std::string text = WriteSettingsText("", settings);
  for (const SettingEntry& entry : SettingsTable()) {
    // A comment may run over several lines and only its first is looked for. Without a newline,
    // find gives npos and substr keeps the whole comment.
    const std::string first_comment_line = std::string(entry.comment).substr(0, std::string(entry.comment).find('\n'));
    const std::size_t comment = text.find("; " + first_comment_line);
    const std::size_t line = text.find(std::string(entry.name) + " = " + SettingValueText(entry, entry.get(settings)));
    ASSERT_NE(comment, std::string::npos) << text;
    EXPECT_LT(comment, line) << "the comment comes above " << SettingLabel(entry) << ":\n" << text;
  }
  const SettingsRead read = ReadSettingsText(text);
  EXPECT_TRUE(read.problems.empty());
  for (const SettingEntry& entry : SettingsTable()) {
    EXPECT_EQ(entry.get(read.settings), entry.get(settings)) << SettingLabel(entry);
  }
  // This time the writer starts from a text that already has the comments and values, so a comment
  // added twice would show.
  EXPECT_EQ(WriteSettingsText(text, settings), text) << "written again, nothing changes";
}

// [keys] gives each action's keys as written, with their line, for the
// window to bind; an action the game does not know is named, and a new file
// shows every action's default keys as comments, which bind nothing.
TEST(SettingsFileTest, TheKeysSectionGivesEachActionsKeysWithTheirLine) {
  const SettingsRead read = ReadSettingsText("[window]\nscale = 2\n[keys]\nleft = Left A\nPause = Q\njump = J\n");
  const std::vector<KeyBindingLine> expected{{"left", "Left A", 4}, {"pause", "Q", 5}};
  EXPECT_EQ(read.settings.keys, expected);
  // An assertion, because the next line indexes the first problem.
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_EQ(read.problems[0], "line 6: unknown setting 'jump' in [keys]; kept, not used");
  const std::string written = WriteSettingsText("", Settings{});
  EXPECT_NE(written.find("[keys]"), std::string::npos) << written;
  EXPECT_NE(written.find(";pause = P Pause"), std::string::npos) << written;
  const SettingsRead again = ReadSettingsText(written);
  EXPECT_TRUE(again.settings.keys.empty());
  // The message is built only if the check fails, and then there is a first problem, so front() is
  // not called on an empty list.
  EXPECT_TRUE(again.problems.empty()) << again.problems.front();
  EXPECT_EQ(WriteSettingsText(written, Settings{}), written) << "written again, nothing changes";
}

TEST(SettingsFileTest, TheRewriteKeepsEveryLineThePlayerWrote) {
  const std::string player =
      "; my own notes at the top\n"
      "\n"
      "[window]\n"
      "# F11 is what I use\n"
      "Full_Screen = OFF\n"
      "my_own = 12\n"
      "a note with no equals sign\n"
      "[mine]\n"
      "colour = blue\n"
      "[sound]\n"
      "volume = 040\n"
      "; the end of my file\n";
  Settings settings = ReadSettingsText(player).settings;
  // The leading zero does not make the number octal: 040 is 40, not 32.
  EXPECT_EQ(settings.volume, 40);
  // The one value that differs from what the text says, so it is the one line of the player's
  // whose value has to be replaced.
  settings.full_screen = true;
  const std::string text = WriteSettingsText(player, settings);
  // Full_Screen keeps the player's spelling and only its value changes. The volume stays 040,
  // since that already reads as 40, and the note with no '=' gains a "; " in front.
  for (const char* kept :
       {"; my own notes at the top", "# F11 is what I use", "my_own = 12", "; a note with no equals sign", "[mine]",
        "colour = blue", "volume = 040", "; the end of my file", "Full_Screen = on"}) {
    EXPECT_NE(text.find(kept), std::string::npos) << kept << " in:\n" << text;
  }
  // OFF in capitals stood only on the player's full screen line, so finding it would mean that the
  // old value was left beside the new one.
  EXPECT_EQ(text.find("OFF"), std::string::npos) << text;
  const SettingsRead read = ReadSettingsText(text);
  EXPECT_TRUE(read.settings.full_screen);
  EXPECT_EQ(read.settings.volume, 40);
  // The note is a comment by now, and a second rewrite must not put another "; " before it.
  EXPECT_EQ(WriteSettingsText(text, settings), text) << "written again, nothing changes";
}

}  // namespace
