// Reading recordings: what a play writes reads back whole, a recording cut
// off mid-line reads up to its last whole line, and every kind of damage is
// refused with the number of the line it is on.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "platform/platform.h"
#include "platform/recording/recording.h"

namespace {

constexpr char kHeader[] = "recording 1\ngame 1.0\nseed 42\nstart 2026-12-15T20:35:07Z\n";

// An empty result means the text was refused, and error then holds the reason; callers assert on
// the result before they read through it.
std::optional<Recording> Read(const std::string& text, std::string& error) {
  std::istringstream in(text);
  return ParseRecording(in, error);
}

TEST(RecordingReader, ReadsHeaderRunsAssetsCheckpointsAndEnd) {
  // A comment may stand before the header. The counts add up to what the later lines name: 28 + 2
  // = 30 at the check line, and 3 more make the 33 of the end line.
  const std::string text = std::string("# made by hand\n") + kHeader +
                           "asset 12 0000abcd Vorlane\\kuria se_quorvelin_onepoint01.ogg \n"
                           "asset - - Vorlane\\pshot.bmp\n"
                           "28\n2 left space\ncheck 30 state 0123abcd screen ffffffff\n3 enter 157\nend 33\n";
  std::string error;
  const auto recording = Read(text, error);
  ASSERT_TRUE(recording) << error;
  EXPECT_EQ(recording->seed, 42u);
  EXPECT_EQ(recording->game_version, "1.0");
  EXPECT_EQ(recording->start, "2026-12-15T20:35:07Z");
  ASSERT_EQ(recording->assets.size(), 2u);
  EXPECT_EQ(recording->assets[0].path, "Vorlane\\kuria se_quorvelin_onepoint01.ogg ");  // the trailing blank kept
  EXPECT_EQ(recording->assets[0].size, 12u);
  EXPECT_EQ(recording->assets[0].crc32, 0xabcdu);
  // Dashes in place of the size and the checksum read as an asset that was not found, not as
  // damage.
  EXPECT_FALSE(recording->assets[1].found);
  ASSERT_EQ(recording->runs.size(), 3u);
  EXPECT_EQ(recording->runs.keys(1), (std::vector<int>{kKeyLeft, kKeySpace}));
  // A key may be given by its number, and it keeps its place in the line beside named keys.
  EXPECT_EQ(recording->runs.keys(2), (std::vector<int>{kKeyEnter, 157}));
  EXPECT_EQ(recording->total_ticks, 33u);
  ASSERT_EQ(recording->checkpoints.size(), 1u);
  EXPECT_EQ(recording->checkpoints[0].tick, 30u);
  EXPECT_EQ(recording->checkpoints[0].state, 0x0123abcdu);
  EXPECT_EQ(recording->checkpoints[0].screen, 0xffffffffu);
  EXPECT_TRUE(recording->ended);
  // 0 stands for no incomplete line, which cannot be mistaken for a real one because lines count
  // from 1.
  EXPECT_EQ(recording->incomplete_line, 0);
}

TEST(RecordingReader, CutOffMidLineReadsUpToItsLastWholeLine) {
  // A byte-order mark and CR LF from an editor on Windows change nothing.
  const std::string text = "\xEF\xBB\xBFrecording 1\r\ngame 1.0\r\nseed 1\r\nstart x\r\n30\r\ncheck 30 state 000";
  std::string error;
  const auto recording = Read(text, error);
  ASSERT_TRUE(recording) << error;
  EXPECT_EQ(recording->total_ticks, 30u);
  EXPECT_TRUE(recording->checkpoints.empty());
  // The sixth line has no line end, so it is dropped and only its number is kept. With a line end
  // the same words would be refused as a damaged checkpoint.
  EXPECT_EQ(recording->incomplete_line, 6);
  EXPECT_FALSE(recording->ended);
}

// One damaged text and what its refusal must say. The name ends up in the test's own name, where
// GoogleTest takes only letters, digits and underscores and wants no two alike.
struct BadRecording {
  const char* name;
  std::string text;
  std::string error;  // a part of the message, with its line number
};

class RecordingRejects : public testing::TestWithParam<BadRecording> {};

TEST_P(RecordingRejects, NamesTheLineAndTheReason) {
  std::string error;
  EXPECT_FALSE(Read(GetParam().text, error));
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// A std::string, so that + joins a body to it; two character arrays cannot be added.
const std::string kH = kHeader;
INSTANTIATE_TEST_SUITE_P(
    Damage, RecordingRejects,
    testing::Values(
        BadRecording{"empty", "", "empty"},
        BadRecording{"script_not_recording", "5\n1 space\n", "line 1: not a recording"},
        BadRecording{"header_missing", "game 1.0\nseed 3\n30\n", "line 1: not a recording"},
        BadRecording{"newer_format", "recording 2\n", "line 1: recording format 2 is not one"},
        BadRecording{"format_not_a_number", "recording one\n", "line 1: the header line reads"},
        BadRecording{"no_seed", "recording 1\ngame 1.0\n30\n", "line 3: the header has no seed line"},
        BadRecording{"cut_before_seed", "recording 1\ngame 1.0\n", "the header has no seed line"},
        BadRecording{"seed_too_large", "recording 1\nseed 4294967296\n", "line 2: the seed line"},
        BadRecording{"unknown_key", kH + "30\n2 jump\n", "line 6: unknown key 'jump'"},
        BadRecording{"key_out_of_range", kH + "2 256\n", "line 5: unknown key '256'"},
        BadRecording{"count_zero", kH + "0\n", "line 5: count 0"},
        BadRecording{"count_overflows", kH + "99999999999999999999999\n", "line 5: count 99999999999999999999999 is"},
        BadRecording{"total_overflows", kH + "281474976710656\n1\n", "line 6: the recording runs too many ticks"},
        BadRecording{"negative_count", kH + "-3\n", "line 5: unknown line '-3'"},
        BadRecording{"checkpoint_at_wrong_tick", kH + "29\ncheck 30 state 00000000 screen 00000000\n",
                     "line 6: the checkpoint names tick 30 but the runs before it hold 29"},
        BadRecording{"checkpoint_bad_hex", kH + "30\ncheck 30 state 0000000G screen 00000000\n", "line 6:"},
        BadRecording{"checkpoint_short", kH + "30\ncheck 30 state 00000000\n", "line 6: the checkpoint line"},
        BadRecording{"end_at_wrong_tick", kH + "30\nend 31\n", "line 6: the end line names tick 31"},
        BadRecording{"after_end", kH + "30\nend 30\n1\n", "line 7: '1' after the recording's end line"},
        BadRecording{"binary_word", kH + std::string("\x01\xff rubbish\n"), "line 5: unknown line '\\x01\\xff'"},
        BadRecording{"line_too_long", kH + std::string(5000, '1') + "\n", "line 5: longer than 4096 bytes"},
        BadRecording{"asset_not_the_games", kH + "asset 3 00000000 /etc/passwd\n",
                     "line 5: asset '/etc/passwd' is not one of the game's files"},
        BadRecording{"asset_outside_the_data_folder", kH + "asset - - Vorlane\\..\\Log.txt\n",
                     "line 5: asset 'Vorlane"},
        BadRecording{"cut_inside_the_opening", "# A play of Pellatine, rec", "line 1: the recording is cut short"},
        BadRecording{"cut_after_the_opening", std::string(kRecordingOpening) + "\n",
                     "line 1: the recording is cut short"},
        BadRecording{"cut_inside_the_header", "recording", "line 1: the recording is cut short"},
        BadRecording{"more_key_sets_than_a_play",
                     kH +
                         [] {
                           // Makes 32769 lines of one tick each. The second key lies 1 to 129
                           // above the first, modulo 256, so the two differ: set 300 gives "1 44
                           // 46", and the last, 32768, gives "1 0 129". No two lines in a row are
                           // alike, so none can be joined into one run.
                           std::string runs;
                           for (int set = 0; set <= 32768; ++set)
                             // Two different keys, in an order no other line has.
                             runs += "1 " + std::to_string(set % 256) + ' ' +
                                     std::to_string((set % 256 + 1 + set / 256) % 256) + "\n";
                           return runs;
                         }(),
                     "different sets of keys"},
        // One byte over the bound, a comment making up its length.
        BadRecording{"line_one_byte_too_long", kH + "30 #" + std::string(4093, 'x') + "\n",
                     "line 5: longer than 4096 bytes"},
        BadRecording{"checkpoint_before_the_last",
                     kH + "30\ncheck 30 state 00000000 screen 00000000\n" + "check 29 state 00000000 screen 00000000\n",
                     "line 7: the checkpoint names tick 29 but the runs before it hold 30"},
        BadRecording{"checkpoint_twice",
                     kH + "30\ncheck 30 state 00000000 screen 00000000\n" + "check 30 state 00000000 screen 00000000\n",
                     "line 7: a second checkpoint at tick 30"}),
    [](const testing::TestParamInfo<BadRecording>& param_info) { return std::string(param_info.param.name); });

// What a full disk or a power cut leaves of a recording's start is told
// from a script, however little of it there is.
TEST(RecordingReader, AnyStartOfARecordingIsARecording) {
  const std::string start = std::string(kRecordingOpening) + "\nrecording 1\n";
  // Starts at 1 because the empty text belongs to the other list: with nothing in it, it does not
  // count as a recording.
  for (std::size_t length = 1; length <= start.size(); ++length) {
    EXPECT_TRUE(LooksLikeRecording(start.substr(0, length))) << length;
  }
  // A comment at the top is not enough to make a recording, even a bare "#" once its line has
  // ended.
  for (const char* script : {"", "30\n", "# a script\n1 left\n", "#\n5\n"})
    EXPECT_FALSE(LooksLikeRecording(script)) << script;
}

TEST(RecordingReader, RunsOfTheSameKeysAreKeptAsOne) {
  std::string text = kH;
  // 500 lines of 1 tick and 500 of 2 make 1500 ticks, the number the checkpoint below has to name.
  // Differing counts show that runs are joined by their keys alone.
  for (int i = 0; i < 1000; ++i) text += i % 2 == 0 ? "1 left\n" : "2 left\n";
  text += "check 1500 state 00000000 screen 00000000\n1 left\n";
  std::string error;
  const auto recording = Read(text, error);
  ASSERT_TRUE(recording) << error;
  ASSERT_EQ(recording->runs.size(), 1u);
  // The last "1 left" is added to the same run although a checkpoint stands between them.
  EXPECT_EQ(recording->runs.ticks(0), 1501u);
  EXPECT_EQ(recording->runs.keys(0), std::vector<int>{kKeyLeft});
}

// The longest line taken is 4096 bytes, its line end not counted (a
// comment makes up its length here).
TEST(RecordingReader, TakesALineOfExactly4096Bytes) {
  for (const char* ending : {"\n", "\r\n"}) {
    const std::string line = "30 #" + std::string(4092, 'x');
    // 4 bytes of "30 #" and 4092 of filling make 4096. If the bound changes, this stops the test
    // before it checks a length that is no longer the limit.
    ASSERT_EQ(line.size(), kMaxRecordingLine);
    std::string error;
    const auto recording = Read(kH + line + ending + "end 30" + ending, error);
    ASSERT_TRUE(recording) << error;
    EXPECT_EQ(recording->total_ticks, 30u);
    EXPECT_TRUE(recording->ended);
  }
}

// Every seed a 32-bit clock reading can give, on either side of 2^31.
TEST(RecordingReader, TakesEverySeedFrom0To4294967295) {
  // A signed 32-bit reading would fail from 2147483648 on. The next number after the last seed
  // here, 4294967296, is refused in the seed_too_large case.
  for (const std::uint32_t seed : {0u, 1u, 2147483647u, 2147483648u, 3000000007u, 4294967295u}) {
    std::string error;
    const auto recording =
        Read("recording 1\ngame 1.0\nseed " + std::to_string(seed) + "\nstart x\n30\nend 30\n", error);
    ASSERT_TRUE(recording) << seed << ": " << error;
    EXPECT_EQ(recording->seed, seed);
  }
}

// A recording that ends after a whole line, but before its end line (the
// game was killed between two writes), reads whole, marked as not ended.
TEST(RecordingReader, AWholeLastLineWithoutTheEndLineIsNotAnEnd) {
  std::string error;
  const auto recording = Read(kH + "30\ncheck 30 state 00000000 screen 00000000\n2 left\n", error);
  ASSERT_TRUE(recording) << error;
  EXPECT_EQ(recording->total_ticks, 32u);
  EXPECT_EQ(recording->checkpoints.size(), 1u);
  EXPECT_FALSE(recording->ended);
  // Unlike the text cut inside a line, this one closes its last line, so nothing is dropped and
  // the run after the checkpoint counts: 30 + 2 = 32.
  EXPECT_EQ(recording->incomplete_line, 0);
}

TEST(RecordingReader, RandomBytesAreRefusedOrReadWithoutHarm) {
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    // Even rounds start with a good header so that the random bytes reach the reading of the body;
    // odd rounds put them where the header should be.
    std::string text = round % 2 == 0 ? kH : "";
    const int length = static_cast<int>(random() % 2000);
    for (int i = 0; i < length; ++i) text += static_cast<char>(random() & 0xFF);
    std::string error;
    const auto recording = Read(text, error);
    // Either outcome is accepted, but a refusal has to give a reason. The error string is new in
    // each round, so an older message cannot satisfy the check.
    if (!recording) {
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
