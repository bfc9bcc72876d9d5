// Sound files a hostile or careless user might leave in place of the game's
// own: each gives -1 (or, for an odd but valid file, a sound that plays)
// with a log line, and never a crash, a hang or a leak. The crash-*.ogg,
// neg-size-min.ogg and sdl-hbo-min.ogg fixtures crash the system's libogg
// or SDL when decoded in-process; here they must only cost their sound.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/platform.h"
#include "platform/sound/isolation/decode_launcher.h"
#include "platform/sound/isolation/isolated_decode.h"
#include "platform/sound/sound.h"
#include "support/ogg_pages.h"

namespace {

namespace fs = std::filesystem;

const fs::path kHostile = fs::path(PELLATINE_SOURCE_DIR) / "tests" / "fixtures" / "hostile" / "ogg";
const fs::path kTone = fs::path(PELLATINE_SOURCE_DIR) / "tests" / "fixtures" / "sound" / "tone_300hz_300ms.ogg";
const DeviceFormat kDevice{AUDIO_S16SYS, 44100, 2};

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  const std::string text = ReadText(path);
  return {text.begin(), text.end()};
}

void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The files the fuzzer found.
std::vector<fs::path> FuzzerFindings() {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(kHostile)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("crash-") || name == "neg-size-min.ogg" || name == "sdl-hbo-min.ogg")
      found.push_back(entry.path());
  }
  return found;
}

// True when every child this process started has been reaped.
bool NoChildLeft() {
  int status = 0;
  return ::waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

// The two ways a decode is isolated: in a child the game forks itself, or
// in one the decode launcher forks for it.
class Isolation {
 public:
  explicit Isolation(bool through_launcher) : launcher_(through_launcher ? DecodeLauncher::Start() : nullptr) {
    if (through_launcher) {
      EXPECT_NE(launcher_, nullptr);
    }
  }
  const char* name() const { return launcher_ ? "through the launcher" : "forked by the game"; }
  DecodeStatus Decode(std::span<const std::uint8_t> file, const IsolationLimits& limits,
                      const std::atomic<bool>& cancel, std::vector<std::uint8_t>& pcm,
                      DecodeFunction decode = DecodeOggToDevice) {
    return DecodeIsolated(
        launcher_.get(), {.file = file, .format = kDevice, .limits = limits, .cancel = &cancel, .decode = decode}, pcm);
  }
  // Ends the launcher, if there is one, and every decode it started.
  void End() { launcher_.reset(); }

 private:
  std::unique_ptr<DecodeLauncher> launcher_;
};

// True while `pid` runs (a zombie has ended: where nothing reaps orphans,
// one can stay listed).
bool Running(pid_t pid) {
  const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t after_name = stat.rfind(')');
  return after_name != std::string::npos && after_name + 2 < stat.size() && stat[after_name + 2] != 'Z';
}

class HostileSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pellatine_hostile_sound_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    OpenLog((dir_ / "Log.txt").string());
  }

  void TearDown() override {
    CloseLog();
    fs::remove_all(dir_);
  }

  std::string LogText() const { return ReadText(dir_ / "Log.txt"); }

  fs::path dir_;
};

struct Case {
  std::string name;
  fs::path path;
  bool plays;          // an odd but valid file: loads and plays
  std::string reason;  // what the log says otherwise
};

TEST_F(HostileSoundTest, EachFileGivesMinusOneWithItsReasonOrPlays) {
  const std::string tone = ReadText(kTone);
  std::vector<Case> cases = {
      {"six channels", kHostile / "six_channels.ogg", true, ""},
      {"8 kHz", kHostile / "rate_8khz.ogg", true, ""},
      {"192 kHz", kHostile / "rate_192khz.ogg", true, ""},
      {"captured an hour into a stream", dir_ / "an_hour_in.ogg", true, ""},
      {"headers and not one sample", dir_ / "no_samples.ogg", false, "(empty: no samples)"},
      {"missing", dir_ / "missing.ogg", false, "(missing)"},
      {"0 bytes", dir_ / "empty.ogg", false, "(corrupt)"},
      {"truncated in the headers", dir_ / "truncated_headers.ogg", false, "(corrupt)"},
      {"truncated in the audio", dir_ / "truncated_audio.ogg", false, "(corrupt)"},
      {"random bytes after OggS", dir_ / "random_after_oggs.ogg", false, "(corrupt)"},
      {"a FIFO", dir_ / "fifo.ogg", false, "(not a regular file)"},
      {"a directory", dir_ / "directory.ogg", false, "(not a regular file)"},
      {"a symlink loop", dir_ / "loop.ogg", false, "(not a regular file)"},
      {"over the size cap", dir_ / "huge.ogg", false, "(too large)"},
      {"declared longer than 10 minutes", dir_ / "eleven_minutes.ogg", false, "(longer than 10 minutes)"},
      {"another stream spliced in", dir_ / "two_streams.ogg", false, "(corrupt)"},
  };
  Write(dir_ / "empty.ogg", "");
  Write(dir_ / "truncated_headers.ogg", tone.substr(0, 100));
  Write(dir_ / "truncated_audio.ogg", tone.substr(0, tone.size() - 300));
  std::string random = "OggS";
  for (int i = 0; i < 4000; ++i) random += static_cast<char>((i * 7919 + 13) % 251);
  Write(dir_ / "random_after_oggs.ogg", random);
  ASSERT_EQ(::mkfifo((dir_ / "fifo.ogg").c_str(), 0600), 0);
  fs::create_directory(dir_ / "directory.ogg");
  fs::create_symlink("loop.ogg", dir_ / "loop.ogg");
  {
    std::ofstream huge(dir_ / "huge.ogg", std::ios::binary);
    huge.seekp((std::streamoff{65} << 20));
    huge.put('\0');
  }
  // The tone's page of samples comes again as the next page, whose
  // granule position says 11 minutes past the first's.
  std::string again = tone.substr(tone.rfind("OggS"));
  const std::int64_t first_end = OggGranule(again);
  SetOggGranule(again, first_end + std::int64_t{11} * 60 * 44100);
  ++again[18];  // the page's sequence number
  const std::string eleven = ReworkOggPages(tone + again, [first_end](std::string& page) {
    if (OggGranule(page) == first_end) page[5] = static_cast<char>(page[5] & ~0x04);  // no longer the stream's end
  });
  Write(dir_ / "eleven_minutes.ogg", eleven);
  Write(dir_ / "two_streams.ogg", tone + ReadText(kHostile / "rate_8khz.ogg"));
  Write(dir_ / "an_hour_in.ogg", OggStartingAt(tone, std::int64_t{3600} * 44100));
  Write(dir_ / "no_samples.ogg", OggHeadersOnly(tone));
  for (const fs::path& finding : FuzzerFindings()) cases.push_back({finding.filename().string(), finding, false, ""});

  SoundSystem sound;
  ASSERT_TRUE(sound.Open());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int handle = sound.Load(c.path, 3);
    if (c.plays) {
      ASSERT_GE(handle, 0);
      EXPECT_EQ(sound.Play(handle, kPlayOnce, true), 0);
      EXPECT_EQ(LogText().find(c.path.string()), std::string::npos) << LogText();
      continue;
    }
    // Refused at once, or found broken when decoded: either way it acts as -1.
    EXPECT_EQ(sound.Play(handle, kPlayOnce, true), -1);
    EXPECT_EQ(sound.Stop(handle), -1);
    const std::string log = LogText();
    const std::size_t line = log.find("Sound file could not be loaded: " + c.path.string() + " " + c.reason);
    EXPECT_NE(line, std::string::npos) << log;
  }
  sound.Close();
  EXPECT_TRUE(NoChildLeft());
}

// Straight into the decoder, past the framing checks that refuse them at
// load: the system's libraries crash or read out of bounds on these, and
// the game's process must not notice beyond the status each gives. The
// decoder finds no sample in most; three hold audio it decodes whole.
TEST_F(HostileSoundTest, CrashesInsideTheDecoderCostOnlyThatSound) {
  const std::map<std::string, DecodeStatus> expected = {
      {"crash-07c440f0a018ef7cd96566e85f6b504512d38992.ogg", DecodeStatus::kEmpty},
      {"crash-218caf96785638a680250fad2ff921dd24cf7c70.ogg", DecodeStatus::kEmpty},
      {"crash-240e101734fe41dff06359c6e61c2adbb73bdb3b.ogg", DecodeStatus::kOk},
      {"crash-2a4330c234022f095dca4e804aff49e8d81f4a51.ogg", DecodeStatus::kOk},
      {"crash-3a212ea9e4a78f8d16f2d15a1530ba118accba0f.ogg", DecodeStatus::kEmpty},
      {"crash-3aad77937824e7218e2662f99e8f9ebe246f1234.ogg", DecodeStatus::kEmpty},
      {"crash-3c49ef50973b79a599ba08617326287ca5480bd3.ogg", DecodeStatus::kOk},
      {"crash-726cc2a7c2cd3f325ed18fa3f18ab9297c879c47.ogg", DecodeStatus::kEmpty},
      {"crash-a746bcdc35b50464991ae07f96900163f9fff5eb.ogg", DecodeStatus::kEmpty},
      {"crash-ae50d6554143a0cdc234cdf1049e9041c9efa3cf.ogg", DecodeStatus::kEmpty},
      {"neg-size-min.ogg", DecodeStatus::kEmpty},
      {"sdl-hbo-min.ogg", DecodeStatus::kEmpty},
  };
  std::vector<std::string> seen;
  for (const fs::path& finding : FuzzerFindings()) {
    const std::string name = finding.filename().string();
    SCOPED_TRACE(name);
    seen.push_back(name);
    const auto want = expected.find(name);
    ASSERT_NE(want, expected.end()) << "a finding with no expected status: add it to the table";
    std::vector<std::uint8_t> pcm;
    const std::vector<std::uint8_t> file = ReadBytes(finding);
    const DecodeStatus status = DecodeIsolated({.file = file, .format = kDevice}, pcm);
    EXPECT_EQ(status, want->second) << DescribeDecodeStatus(status);
    if (status == DecodeStatus::kOk) {
      // Whole stereo 16-bit frames, within the cap.
      EXPECT_FALSE(pcm.empty());
      EXPECT_EQ(pcm.size() % 4, 0u);
      EXPECT_LE(pcm.size(), MaxDecodedBytes(kDevice));
    } else {
      EXPECT_TRUE(pcm.empty());
    }
    EXPECT_TRUE(NoChildLeft());
  }
  EXPECT_EQ(seen.size(), expected.size()) << "a finding in the table is missing from the fixtures";
}

// Whatever goes wrong inside the decoding libraries, stood in for here by
// functions that fail the ways a library can, ends that one decode.
TEST_F(HostileSoundTest, ACrashHangOrRunawayAllocationWhileDecodingLeavesTheGameRunning) {
  struct Fault {
    const char* name;
    DecodeFunction decode;
    DecodeStatus expected;
    int max_milliseconds = 10'000;
  };
  const std::vector<Fault> faults = {
      {"segmentation fault",
       [](std::span<const std::uint8_t>, const DeviceFormat&, PcmSink&) {
         std::raise(SIGSEGV);
         return DecodeStatus::kOk;
       },
       DecodeStatus::kCrashed},
      {"abort", [](std::span<const std::uint8_t>, const DeviceFormat&, PcmSink&) -> DecodeStatus { std::abort(); },
       DecodeStatus::kCrashed},
      {"hang",
       [](std::span<const std::uint8_t>, const DeviceFormat&, PcmSink&) {
         // Blocked rather than spinning, so the test costs the machine nothing.
         for (;;) ::pause();
         return DecodeStatus::kOk;
       },
       DecodeStatus::kTimedOut, 300},
      {"claims more samples than the cap",
       [](std::span<const std::uint8_t>, const DeviceFormat& format, PcmSink& sink) {
         const std::vector<std::uint8_t> block(std::size_t{1} << 20);
         for (std::size_t sent = 0; sent <= MaxDecodedBytes(format); sent += block.size()) sink.Append(block);
         return DecodeStatus::kOk;
       },
       DecodeStatus::kCrashed},
  };
  const std::vector<std::uint8_t> file = ReadBytes(kTone);
  const std::atomic<bool> no_cancel{false};
  for (const bool through_launcher : {false, true}) {
    Isolation isolation(through_launcher);
    SCOPED_TRACE(isolation.name());
    for (const Fault& fault : faults) {
      SCOPED_TRACE(fault.name);
      IsolationLimits limits;
      limits.max_milliseconds = fault.max_milliseconds;
      std::vector<std::uint8_t> pcm;
      EXPECT_EQ(isolation.Decode(file, limits, no_cancel, pcm, fault.decode), fault.expected);
      EXPECT_TRUE(pcm.empty());
    }
    isolation.End();
    EXPECT_TRUE(NoChildLeft());
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// Whether a cap on the address space holds on this system: an emulator such
// as qemu-user takes RLIMIT_AS and drops it (a cap would hold the emulator
// itself), so the limit reads back unchanged there.
bool AddressSpaceCapReadsBack() {
  rlimit saved{};
  if (getrlimit(RLIMIT_AS, &saved) != 0) return false;
  const rlim_t trial = saved.rlim_cur == RLIM_INFINITY ? rlim_t{1} << 45 : saved.rlim_cur - 4096;
  const rlimit lowered{trial, saved.rlim_max};
  rlimit read_back{};
  const bool held =
      setrlimit(RLIMIT_AS, &lowered) == 0 && getrlimit(RLIMIT_AS, &read_back) == 0 && read_back.rlim_cur == trial;
  setrlimit(RLIMIT_AS, &saved);
  return held;
}

// The child's address space is capped; AddressSanitizer builds go without
// the cap (the sanitizer reserves terabytes up front), so not there.
TEST_F(HostileSoundTest, ARunawayAllocationWhileDecodingIsCutShortByTheMemoryCap) {
  if (!AddressSpaceCapReadsBack())
    GTEST_SKIP() << "RLIMIT_AS does not read back as set here (qemu-user ignores it): no cap can hold the child";
  const DecodeFunction hungry = [](std::span<const std::uint8_t>, const DeviceFormat&, PcmSink&) {
    std::vector<std::unique_ptr<char[]>> hoard;
    for (;;) hoard.push_back(std::make_unique_for_overwrite<char[]>(std::size_t{64} << 20));
    return DecodeStatus::kOk;
  };
  const std::atomic<bool> no_cancel{false};
  for (const bool through_launcher : {false, true}) {
    Isolation isolation(through_launcher);
    SCOPED_TRACE(isolation.name());
    std::vector<std::uint8_t> pcm;
    EXPECT_EQ(isolation.Decode(ReadBytes(kTone), {}, no_cancel, pcm, hungry), DecodeStatus::kOutOfMemory);
    isolation.End();
    EXPECT_TRUE(NoChildLeft());
  }
}
#endif

// A decode that overruns its time, or is cancelled, is stopped, its child
// killed and reaped.
TEST_F(HostileSoundTest, ADecodeOutOfTimeIsStoppedAndItsProcessReaped) {
  const std::vector<std::uint8_t> file = ReadBytes(kTone);
  const std::atomic<bool> no_cancel{false};
  for (const bool through_launcher : {false, true}) {
    Isolation isolation(through_launcher);
    SCOPED_TRACE(isolation.name());
    std::vector<std::uint8_t> pcm;
    IsolationLimits no_time;
    no_time.max_milliseconds = 0;
    EXPECT_EQ(isolation.Decode(file, no_time, no_cancel, pcm), DecodeStatus::kTimedOut);
    EXPECT_TRUE(pcm.empty());
    const std::atomic<bool> cancel{true};
    EXPECT_EQ(isolation.Decode(file, {}, cancel, pcm), DecodeStatus::kTimedOut);

    // The same file with time to spare decodes to 0.3 s of stereo samples.
    ASSERT_EQ(isolation.Decode(file, {}, no_cancel, pcm), DecodeStatus::kOk);
    EXPECT_NEAR(double(pcm.size()), 44100 * 0.3 * 4, 400.0);
    isolation.End();
    EXPECT_TRUE(NoChildLeft());
  }
}

// A launcher that died (killed by hand, say) costs nothing: the game forks
// each decode itself again, and reaps the launcher rather than leave it a
// zombie until the game ends.
TEST_F(HostileSoundTest, DecodingGoesOnWhenTheLauncherIsGone) {
  std::unique_ptr<DecodeLauncher> launcher = DecodeLauncher::Start();
  ASSERT_NE(launcher, nullptr);
  const fs::path launcher_entry = "/proc/" + std::to_string(launcher->ProcessId());
  ASSERT_EQ(::kill(launcher->ProcessId(), SIGKILL), 0);
  std::vector<std::uint8_t> pcm;
  const std::vector<std::uint8_t> tone = ReadBytes(kTone);
  EXPECT_EQ(launcher->Decode({.file = tone, .format = kDevice}, pcm), DecodeStatus::kOk);
  EXPECT_NEAR(double(pcm.size()), 44100 * 0.3 * 4, 400.0);
  EXPECT_FALSE(fs::exists(launcher_entry)) << "the dead launcher was left a zombie";
  launcher.reset();
  EXPECT_TRUE(NoChildLeft());
}

// The game cannot reap the launcher's children: one left hanging after the
// game gave up on it ends when the launcher does.
TEST_F(HostileSoundTest, ADecodeLeftHangingEndsWithTheLauncher) {
  const fs::path pid_file = dir_ / "hanging.pid";
  ::setenv("PELLATINE_TEST_PID_FILE", pid_file.c_str(), 1);
  std::unique_ptr<DecodeLauncher> launcher = DecodeLauncher::Start();
  ::unsetenv("PELLATINE_TEST_PID_FILE");
  ASSERT_NE(launcher, nullptr);
  const DecodeFunction hang = [](std::span<const std::uint8_t>, const DeviceFormat&, PcmSink&) {
    std::ofstream(std::getenv("PELLATINE_TEST_PID_FILE")) << ::getpid();
    for (;;) ::pause();
    return DecodeStatus::kOk;
  };
  // Given up on at once; the child keeps its own ten-second timer.
  const std::atomic<bool> cancel{true};
  std::vector<std::uint8_t> pcm;
  const std::vector<std::uint8_t> tone = ReadBytes(kTone);
  ASSERT_EQ(launcher->Decode({.file = tone, .format = kDevice, .cancel = &cancel, .decode = hang}, pcm),
            DecodeStatus::kTimedOut);
  std::string written;
  for (int waited = 0; waited < 500 && written.empty(); ++waited) {
    ::usleep(10'000);
    written = ReadText(pid_file);
  }
  ASSERT_FALSE(written.empty());
  const pid_t hanging = std::stoi(written);
  EXPECT_TRUE(Running(hanging));

  launcher.reset();
  bool ended = false;
  for (int waited = 0; waited < 500 && !ended; ++waited) {
    ended = !Running(hanging);
    if (!ended) ::usleep(10'000);
  }
  EXPECT_TRUE(ended);
  EXPECT_TRUE(NoChildLeft());
}

// A sound whose decoding fails after its handle was given acts as -1, and
// the failure is logged once, from the game's thread.
TEST_F(HostileSoundTest, AHandleThatTurnsOutBrokenActsAsMinusOne) {
  SoundSystem sound([](const DecodeRequest&, std::vector<std::uint8_t>&) { return DecodeStatus::kCrashed; });
  ASSERT_TRUE(sound.Open());
  const int handle = sound.Load(kTone, 3);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(sound.Play(handle, kPlayOnce, true), -1);
  EXPECT_EQ(sound.Stop(handle), -1);
  sound.ReportFailedLoads();
  const std::string log = LogText();
  const std::string line =
      "Sound file could not be loaded: " + kTone.string() + " (corrupt: the decoder crashed on it)";
  ASSERT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << log;
}

}  // namespace
