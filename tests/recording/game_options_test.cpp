// The game's command line, seen from outside: --version and --help print and
// end with 0 before any window or log, a mistake prints the usage on
// standard error and ends with 2, and a recording that cannot be played is
// refused by line before anything starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/portable.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they were written, carriage returns included. A file that cannot
// be opened reads as an empty string, not as an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each case runs the real game program to its end with its output sent to files, then compares the
// exit code and looks for the expected text in both files.
TEST(GameOptions, PrintOrRefuseAndEndBeforeAnyWindow) {
  const fs::path folder = MakeUniqueTempFolder("pellatine-options-test-");
  std::ofstream(folder / "old.txt") << "recording 2\n";
  std::ofstream(folder / "broken.txt") << "recording 1\ngame 1.0\nseed 1\nstart x\n12 jump\n";
  std::ofstream(folder / "french.txt") << "recording 1\ngame 1.0\nseed 1\nstart x\nlanguage fr\n12\n";
  // No newline at the end: the text stops in the middle of its first line.
  std::ofstream(folder / "cut.txt") << "# A play of Pellatine, recorded as it we";
  std::ofstream(folder / "empty.txt") << "";
  std::ofstream(folder / "other.txt") << "recording 1\ngame 1.0\nseed 1\nstart x\nasset - - /dev/zero\n";
  // Both texts are parts to be found, not whole outputs. An empty one is found in anything, so it
  // checks nothing.
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    const char* on_stdout;
    const char* on_stderr;
  };
  std::vector<Case> cases = {
      {{"--version"}, 0, "pellatine " PELLATINE_VERSION "\n", ""},
      {{"--help"}, 0, "usage: pellatine [--fullscreen | --windowed] [--scale N] [--language ja|en] [--no-record]", ""},
      {{"--full-screen"}, 2, "", "pellatine: unknown option '--full-screen'\nusage: pellatine"},
      {{"--scale", "0"}, 2, "", "pellatine: --scale '0' is out of range (auto or 1 to 8)\nusage: pellatine"},
      {{"--replay"}, 2, "", "needs a recording"},
      {{"--replay", "missing.txt"}, 2, "", "cannot read the recording 'missing.txt'"},
      {{"--replay", "old.txt"}, 2, "", "old.txt: line 1: recording format 2 is not one this program reads"},
      {{"--replay", "broken.txt"}, 2, "", "broken.txt: line 5: unknown key 'jump'"},
      {{"--language", "fr"}, 2, "", "pellatine: --language wants ja or en, not 'fr'\nusage: pellatine"},
      {{"--language"}, 2, "", "option --language needs ja or en"},
      {{"--language=en", "--language", "ja"}, 2, "", "--language given twice"},
      {{"--language", "en", "--replay", "broken.txt"}, 2, "", "a recording is replayed in its own language"},
      {{"--replay", "french.txt"}, 2, "", "french.txt: line 5: the language line reads 'language ja' or"},
      {{"--replay", "cut.txt"}, 2, "", "cut.txt: line 1: the recording is cut short before its header"},
      {{"--replay", "empty.txt"}, 2, "", "empty.txt: the file is empty"},
      {{"--replay", "."}, 2, "", "cannot read the recording '.': it is a folder"},
      {{"--replay", "other.txt"}, 2, "", "other.txt: line 5: asset '/dev/zero' is not one of the game's files"},
  };
  // A device with no end: refused at once, not read for ever.
  if (fs::exists("/dev/zero")) cases.push_back({{"--replay", "/dev/zero"}, 2, "", "line 1: longer than 4096 bytes"});
  for (const auto& c : cases) {
    // A display is offered: none of these may open a window or write a log.
    ChildOptions child{
        c.arguments,       {{"DISPLAY", ":9999"}, {"SDL_AUDIODRIVER", "dummy"}}, false, folder, folder / "out.txt",
        folder / "err.txt"};
    // Without this, a child that wrote nothing could pass on the output of the case before it.
    fs::remove(folder / "out.txt");
    fs::remove(folder / "err.txt");
    const std::string shown = testing::PrintToString(c.arguments);
    EXPECT_EQ(RunToEnd(PELLATINE_GAME_PATH, child), c.exit_code) << shown;
    std::string out = ReadFile(folder / "out.txt");
    // Windows may end lines with "\r\n", while the expected texts hold only "\n".
    std::erase(out, '\r');
    std::string err = ReadFile(folder / "err.txt");
    std::erase(err, '\r');
    EXPECT_NE(out.find(c.on_stdout), std::string::npos) << shown << ": " << out;
    EXPECT_NE(err.find(c.on_stderr), std::string::npos) << shown << ": " << err;
    // The search for an empty text above passes whatever was printed, so a silent standard error
    // needs its own check.
    if (c.exit_code == 0) {
      EXPECT_TRUE(err.empty()) << shown << ": " << err;
    }
    // The folder is shared by the cases, so a log left by one also fails those after it.
    EXPECT_FALSE(fs::exists(folder / "Log.txt")) << shown;
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
