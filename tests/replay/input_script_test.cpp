// The input script and the command line: what each accepts, and that every
// rejected line is named by its number and the reason.
#include "input_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>

#include "command_line.h"
#include "platform/platform.h"

namespace {

// Gives script texts to ParseInputScript through Parse, and argument lists to ParseCommandLine,
// and checks both what is accepted and what is refused. A script that parses yields runs of held
// keys, which ScriptCursor then hands out one tick at a time. A refusal comes back as an empty
// result with the line and reason in ScriptError, or with a plain message for the command line.
// Zeros stands in for an endless input, to show that the reader stops at its length bound.
std::optional<InputScript> Parse(const std::string& text, ScriptError& error) {
  std::istringstream in(text);
  return ParseInputScript(in, error);
}

TEST(InputScript, ReadsCountsKeysCommentsAndBlankLines) {
  ScriptError error;
  // The comment and the blank line make no runs, so three runs remain, of 3 + 2 + 1 = 6 ticks.
  const auto script =
      Parse("# title\n\n3\r\n  2 space left   # fire while moving\n1 right enter 28 156 0 255\n", error);
  ASSERT_TRUE(script) << error.line << ": " << error.reason;
  ASSERT_EQ(script->runs.size(), 3u);
  EXPECT_EQ(script->total_ticks, 6u);
  // A count without keys is still a run: its ticks pass with nothing held.
  EXPECT_TRUE(script->runs.keys(0).empty());
  EXPECT_EQ(script->runs.keys(1), (std::vector<int>{kKeySpace, kKeyLeft}));
  // Enter is scan code 28: named twice, held once.
  EXPECT_EQ(script->runs.keys(2), (std::vector<int>{kKeyRight, kKeyEnter, kKeyKeypadEnter, 0, 255}));
}

struct BadLine {
  const char* script;
  int line;
  const char* reason_part;
};

// Names each case by its expected line and reason in test listings.
void PrintTo(const BadLine& bad, std::ostream* out) { *out << "line " << bad.line << ": " << bad.reason_part; }

class InputScriptRejects : public testing::TestWithParam<BadLine> {};

TEST_P(InputScriptRejects, NamesTheLineAndTheReason) {
  ScriptError error;
  EXPECT_FALSE(Parse(GetParam().script, error));
  EXPECT_EQ(error.line, GetParam().line);
  EXPECT_NE(error.reason.find(GetParam().reason_part), std::string::npos) << error.reason;
}

// Bytes outside printable ASCII are shown as \x and two hex digits. A backslash is escaped too, as
// \x5C, so a script that spells out "\x1B" in plain characters cannot be confused with one holding
// the real escape byte.
INSTANTIATE_TEST_SUITE_P(Lines, InputScriptRejects,
                         testing::Values(BadLine{"1\nspace\n", 2, "bad count"},
                                         BadLine{"# c\n\n2x space\n", 3, "bad count"},
                                         BadLine{"1\n0 space\n", 2, "less than 1"}, BadLine{"-4\n", 1, "less than 1"},
                                         BadLine{"1\n1\n1 jump\n", 3, "unknown key name 'jump'"},
                                         BadLine{"1 Space\n", 1, "unknown key name"},
                                         BadLine{"1 256\n", 1, "key code 256 is out of range"},
                                         BadLine{"1 -1\n", 1, "key code -1 is out of range"},
                                         BadLine{"99999999999999999999999\n", 1, "too large"},
                                         // The script's bytes never reach the terminal as they are.
                                         BadLine{"1\n1 \x1b[2Jjump\n", 2, "unknown key name '\\x1B[2Jjump'"},
                                         BadLine{"\x1b]0;title\x07 space\n", 1, "bad count '\\x1B]0;title\\x07'"},
                                         BadLine{"1 \xe3\x82\xb8\x9b\n", 1, "unknown key name '\\xE3\\x82\\xB8\\x9B'"},
                                         BadLine{"1 a\\x1B\n", 1, "unknown key name 'a\\x5Cx1B'"},
                                         // Only a mark at the very start is skipped.
                                         BadLine{"1\n\xef\xbb\xbf"
                                                 "1\n",
                                                 2, "bad count '\\xEF\\xBB\\xBF1'"}));

TEST(InputScript, SkipsAByteOrderMarkAtTheStart) {
  ScriptError error;
  const auto script = Parse("\xef\xbb\xbf# saved by a Windows editor\r\n2 space\r\n1\r\n", error);
  ASSERT_TRUE(script) << error.line << ": " << error.reason;
  EXPECT_EQ(script->total_ticks, 3u);
  // The literal is split because a hex escape takes in every hex digit after it, and the 5 would
  // join \xbf. Here the mark touches the count itself, so it has to be gone before the number is
  // read.
  const auto only_mark = Parse(
      "\xef\xbb\xbf"
      "5 left\n",
      error);
  ASSERT_TRUE(only_mark) << error.line << ": " << error.reason;
  EXPECT_EQ(only_mark->runs.keys(0), std::vector<int>{kKeyLeft});
}

// Serves `limit` zero bytes and never a newline, counting what was read.
class Zeros final : public std::streambuf {
 public:
  explicit Zeros(std::size_t limit) : left_(limit) {}
  std::size_t served() const { return served_; }

 protected:
  // Called when the buffer is used up. It offers the next block, a shorter one at the end, and
  // returns its first byte, 0, which differs from eof. A block counts as served when it is handed
  // over, even if the reader takes only part of it.
  int_type underflow() override {
    if (left_ == 0) return traits_type::eof();
    const std::size_t size = std::min(left_, sizeof block_);
    left_ -= size;
    served_ += size;
    setg(block_, block_, block_ + size);
    return 0;
  }

 private:
  char block_[4096] = {};
  std::size_t left_;
  std::size_t served_ = 0;
};

TEST(InputScript, ALineLongerThanTheBoundIsRefusedWithItsNumberWithoutReadingOn) {
  ScriptError error;
  // One digit and 1048575 blanks fill the bound exactly. It passes with a line end and at the end
  // of the text; the one blank more below is refused.
  const std::string longest = "1" + std::string(kMaxScriptLineBytes - 1, ' ');
  EXPECT_TRUE(Parse("3\n" + longest + "\n", error)) << error.line << ": " << error.reason;
  EXPECT_TRUE(Parse("3\n" + longest, error)) << error.line << ": " << error.reason;

  EXPECT_FALSE(Parse("3\n" + longest + " \n1\n", error));
  EXPECT_EQ(error.line, 2);
  EXPECT_EQ(error.reason, "the line is longer than 1048576 bytes");

  // /dev/zero: the reading stops at the bound instead of filling the memory.
  Zeros zeros(std::size_t{64} << 20);
  std::istream in(&zeros);
  EXPECT_FALSE(ParseInputScript(in, error));
  EXPECT_EQ(error.line, 1);
  EXPECT_EQ(error.reason, "the line is longer than 1048576 bytes");
  // The bound is 256 blocks of 4096 bytes, and the byte that goes over it lies in the next block,
  // hence one block of allowance. The stream holds 64 MiB, so a reader that ignored the bound
  // would still finish and fail here.
  EXPECT_LE(zeros.served(), kMaxScriptLineBytes + 4096);
}

TEST(ScriptCursor, HoldsEachLineForItsCountThenNothing) {
  ScriptError error;
  const auto script = Parse("2 left\n1 right\n", error);
  ASSERT_TRUE(script);
  ScriptCursor cursor(*script);
  EXPECT_EQ(cursor.NextTick(), std::vector<int>{kKeyLeft});
  EXPECT_EQ(cursor.NextTick(), std::vector<int>{kKeyLeft});
  EXPECT_EQ(cursor.NextTick(), std::vector<int>{kKeyRight});
  // Asking again after the 2 + 1 ticks are used up is allowed and keeps giving no keys.
  EXPECT_TRUE(cursor.NextTick().empty());
  EXPECT_TRUE(cursor.NextTick().empty());
}

TEST(CommandLine, ReadsEveryOption) {
  std::string error;
  // Covers a value after a blank and after "=", a lone "-" as a value rather than an option, and
  // the largest seed.
  const auto options = ParseCommandLine(
      {"--seed", "4294967295", "--ticks=40", "--trace", "-", "--frames", "out", "--every", "5", "run.txt"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->seed, 4294967295u);
  EXPECT_EQ(options->ticks, 40u);
  EXPECT_EQ(options->trace_path, "-");
  EXPECT_EQ(options->frames_dir, "out");
  EXPECT_EQ(options->frame_every, 5u);
  EXPECT_EQ(options->input_path, "run.txt");
}

TEST(CommandLine, RejectsBadUsage) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--seed", "4294967296", "run.txt"},
      {"--seed", "-1", "run.txt"},
      {"--seed", "0x10", "run.txt"},
      {"--every", "0", "run.txt"},
      {"--ticks", "run.txt"},
      {"--speed", "2", "run.txt"},
      {"a.txt", "b.txt"},
  };
  for (const auto& arguments : bad) {
    // Declared inside the loop so that each refusal must write its own message.
    std::string error;
    EXPECT_FALSE(ParseCommandLine(arguments, error)) << testing::PrintToString(arguments);
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
