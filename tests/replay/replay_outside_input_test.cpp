// What pellatine-replay does with input it cannot trust (a recording a
// player sent, a device, a pipe, a folder) and with outputs that would
// destroy an input or be left cut off: each case ends promptly with a
// message and the exit code for a problem found before the run, and every
// byte of the input it shows is escaped and quoted only in part.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/portable.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr char kHeader[] =
    "# A play of Pellatine, recorded as it went. Replay it with: pellatine-replay FILE\n"
    "recording 1\ngame " PELLATINE_VERSION "\nseed 7\nstart T\n";

class ReplayOutsideInput : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeUniqueTempFolder("pellatine-replay-outside-");
    LinkOrCopyFolder(fs::path(PELLATINE_SOURCE_DIR) / "Vorlane", folder_ / "Vorlane");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Runs a shell command line in the scratch folder ($REPLAY is the tool),
  // with its stderr in stderr_text_.
  int Shell(const std::string& command) {
    ChildOptions child{{"-c", "REPLAY='" PELLATINE_REPLAY_EXE "'; " + command}, {}, true, folder_, "", "stderr.txt"};
    fs::remove(folder_ / "stderr.txt");
    const int code = RunToEnd("/bin/bash", child);
    stderr_text_ = ReadFile(folder_ / "stderr.txt");
    return code;
  }
  // A hang is killed after a minute (exit 137).
  int Replay(const std::string& arguments) { return Shell("exec timeout -s KILL 60 \"$REPLAY\" " + arguments); }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }

  fs::path folder_;
  std::string stderr_text_;
};

struct BadInput {
  const char* name;
  std::string text;       // written to input.txt
  const char* arguments;  // what the tool is given
  const char* says;
};

TEST_F(ReplayOutsideInput, EndlessOrBrokenInputEndsWithAMessage) {
  const std::vector<BadInput> cases = {
      {"zeros", "", "/dev/zero", "longer than 1048576 bytes"},
      {"random bytes", "", "/dev/urandom", "longer than"},
      {"an endless pipe", "", "- < <(yes 1)", "longer than 64 MB"},
      {"a folder", "", "Vorlane", "cannot read the input 'Vorlane': it is a folder"},
      {"an empty file", "", "input.txt", "the input is empty"},
      {"cut inside its first line", "# A play of Pel", "input.txt", "cut short before its header"},
      {"cut after its first line", std::string(kHeader).substr(0, 83), "input.txt", "cut short before its header"},
      {"cut inside its header line", std::string(kHeader).substr(0, 88), "input.txt", "cut short before its header"},
      {"an asset outside the data folder", std::string(kHeader) + "asset 1 00000000 /dev/zero\n", "input.txt",
       "line 6: asset '/dev/zero' is not one of the game's files"},
      {"an asset of another name", std::string(kHeader) + "asset - - Vorlane\\..\\..\\etc\\passwd\n", "input.txt",
       "is not one of the game's files"},
      {"escape bytes in an asset", std::string(kHeader) + "asset - - \x1b]0;owned\x07\x1b[2J\n", "input.txt",
       "asset '\\x1b]0;owned\\x07\\x1b[2J' is not"},
      {"a long bad word in a script", "1 " + std::string(100000, 'q') + "\n", "input.txt",
       "unknown key name 'qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq...'"},
      {"a long bad word in a recording", std::string(kHeader) + std::string(4000, 'w') + "\n", "input.txt",
       "unknown line 'wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...'"},
  };
  for (const BadInput& c : cases) {
    Write("input.txt", c.text);
    EXPECT_EQ(Replay(c.arguments), 2) << c.name << ": " << stderr_text_;
    EXPECT_NE(stderr_text_.find(c.says), std::string::npos) << c.name << ": " << stderr_text_;
    EXPECT_EQ(stderr_text_.find('\x1b'), std::string::npos) << c.name;
    EXPECT_LT(stderr_text_.size(), 1000u) << c.name;
  }
  // The command line's own words too.
  for (const std::string& arguments : {"--" + std::string(100000, 'o'), "--seed=" + std::string(100000, '9'),
                                       "a.txt $'\\e[2J" + std::string(100000, 'b') + "'"}) {
    EXPECT_EQ(Replay(arguments), 2) << stderr_text_.substr(0, 300);
    EXPECT_LT(stderr_text_.find('\n'), 200u) << stderr_text_.substr(0, 300);
    EXPECT_EQ(stderr_text_.find('\x1b'), std::string::npos) << stderr_text_.substr(0, 300);
  }
  // Where ticks are asked for, an empty script is a run that holds nothing.
  Write("input.txt", "");
  EXPECT_EQ(Replay("--ticks=3 input.txt"), 0) << stderr_text_;
}

TEST_F(ReplayOutsideInput, AnInputThatNeverComesYieldsToTheFirstSigterm) {
  mkfifo((folder_ / "fifo").c_str(), 0644);
  // A pipe with no writer: the tool waits in open() until the signal.
  const int code = Shell("\"$REPLAY\" fifo & sleep 0.5; kill -TERM $!; wait $!");
  EXPECT_EQ(code, 128 + 15) << stderr_text_;
}

TEST_F(ReplayOutsideInput, NoOutputMayBeAnInputOrTheOtherOutput) {
  Write("input.txt", "30\n");
  fs::create_hard_link(folder_ / "input.txt", folder_ / "same.txt");
  fs::create_directory(folder_ / "sub");
  for (const char* arguments :
       {"--trace input.txt input.txt", "--trace ./sub/../input.txt input.txt", "--trace same.txt input.txt",
        "--trace input.txt same.txt", "--frames input.txt input.txt", "--trace sub --frames sub input.txt"}) {
    EXPECT_EQ(Replay(arguments), 2) << arguments << ": " << stderr_text_;
    EXPECT_NE(stderr_text_.find("choose another name"), std::string::npos) << arguments << ": " << stderr_text_;
    EXPECT_EQ(ReadFile(folder_ / "input.txt"), "30\n") << arguments;
  }
}

TEST_F(ReplayOutsideInput, AFullDiskLeavesNoCutOffFrameAndNamesWhatIsIncomplete) {
  Write("input.txt", "40\n");
  // Files may not pass 8 KB: every frame is larger, the trace of a tick is not.
  const int code = Shell("ulimit -f 8; trap '' XFSZ; exec \"$REPLAY\" --trace t.jsonl --frames f input.txt");
  EXPECT_EQ(code, 1) << stderr_text_;
  EXPECT_NE(stderr_text_.find("incomplete: the trace file 't.jsonl' (ticks 1 to 1 only), the frame folder 'f' (no "
                              "frame from tick 1 on)"),
            std::string::npos)
      << stderr_text_;
  EXPECT_TRUE(fs::is_empty(folder_ / "f")) << "no cut-off frame, no temporary file";
  const std::string trace = ReadFile(folder_ / "t.jsonl");
  EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 1) << "the trace holds its one tick whole";
}

}  // namespace
