// Sound output as heard: SDL's disk audio driver writes the mixed stream to a
// file in real time, and the tests read it back to see when sounds start,
// stop, overlap and loop. Fixtures (tests/fixtures/sound) are 0.3 s long.
#include "platform/sound/sound.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/log.h"
#include "platform/platform.h"
#include "support/portable.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr std::size_t kFixtureFrames = kRate * 3 / 10;  // 0.3 s
// The mixer writes exact zeros when nothing plays; anything louder sounds.
constexpr int kSilence = 64;
// Quiet stretches shorter than this (a sine's zero crossing) do not split a sound.
constexpr std::size_t kMergeGap = 100;
// Frames mixed before a call may still sit in the device's buffer and the
// file's write buffer when it is made: a device buffer plus 4 KiB of stereo frames.
constexpr std::size_t kInFlight = 512 + 1024;

const fs::path kFixtures = fs::path(PELLATINE_SOURCE_DIR) / "tests" / "fixtures" / "sound";
const fs::path kTone = kFixtures / "tone_300hz_300ms.ogg";
const fs::path kNoise = kFixtures / "noise_300ms.ogg";

void Wait(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

std::size_t Ms(int milliseconds) { return static_cast<std::size_t>(milliseconds) * kRate / 1000; }

// A stretch of the recording that sounds, [begin, end) in frames.
struct Span {
  std::size_t begin;
  std::size_t end;
  std::size_t length() const { return end - begin; }
};

std::vector<Span> SoundingSpans(const std::vector<int16_t>& samples) {
  std::vector<Span> spans;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) <= kSilence) continue;
    if (!spans.empty() && i - spans.back().end < kMergeGap) {
      spans.back().end = i + 1;
    } else {
      spans.push_back({i, i + 1});
    }
  }
  return spans;
}

std::size_t LongestQuietRun(const std::vector<int16_t>& samples, Span span) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (std::size_t i = span.begin; i < span.end; ++i) {
    run = std::abs(samples[i]) <= kSilence ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

double Rms(const std::vector<int16_t>& samples, std::size_t begin, std::size_t end) {
  double sum = 0;
  for (std::size_t i = begin; i < end; ++i) sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / double(end - begin));
}

class SoundOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeUniqueTempFolder("pellatine-sound-");
    saved_driver_ = GetEnv("SDL_AUDIODRIVER");
    SetEnv("SDL_AUDIODRIVER", "disk");
    SetEnv("SDL_DISKAUDIOFILE", (dir_ / "output.raw").string());
    OpenLog((dir_ / "Log.txt").string());
  }

  void TearDown() override {
    sound_.Close();
    CloseLog();
    if (saved_driver_) {
      SetEnv("SDL_AUDIODRIVER", *saved_driver_);
    } else {
      UnsetEnv("SDL_AUDIODRIVER");
    }
    UnsetEnv("SDL_DISKAUDIOFILE");
    fs::remove_all(dir_);
  }

  // Opens the device and checks the format the recording will be read in.
  void OpenDevice() {
    ASSERT_TRUE(sound_.Open());
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    ASSERT_EQ(rate, kRate);
    ASSERT_EQ(format, AUDIO_S16SYS);
    ASSERT_EQ(channels, 2);
  }

  // Closes the device and returns the left channel of everything it played
  // (the fixtures are mono, so both channels carry the same).
  std::vector<int16_t> Recording() { return Recording(sound_); }
  std::vector<int16_t> Recording(SoundSystem& sound) {
    sound.Close();
    std::ifstream file(dir_ / "output.raw", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<int16_t> left(bytes.size() / 4);
    for (std::size_t frame = 0; frame < left.size(); ++frame) std::memcpy(&left[frame], &bytes[frame * 4], 2);
    return left;
  }

  // Frames the device has written to its file so far.
  std::size_t FramesWritten() const {
    std::error_code error;
    const auto bytes = fs::file_size(dir_ / "output.raw", error);
    return error ? 0 : static_cast<std::size_t>(bytes / 4);
  }

  // Waits until the device has written `milliseconds` more audio: waits by
  // the audio's own clock, which on a loaded machine runs behind the wall
  // clock. Fails, saying so, where in 5 s the device could not play that much.
  ::testing::AssertionResult PlayFor(int milliseconds) const {
    const std::size_t from = FramesWritten();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (FramesWritten() < from + Ms(milliseconds)) {
      if (std::chrono::steady_clock::now() > limit)
        return ::testing::AssertionFailure()
               << "the machine is too loaded: the audio device played " << (FramesWritten() - from) * 1000 / kRate
               << " of " << milliseconds << " ms in 5 s";
      Wait(2);
    }
    return ::testing::AssertionSuccess();
  }

  std::string LogText() const {
    std::ifstream file(dir_ / "Log.txt", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
  std::optional<std::string> saved_driver_;
  SoundSystem sound_;
};

TEST_F(SoundOutputTest, OneShotPlaysItsWholeLengthOnceThenFallsSilent) {
  OpenDevice();
  const int tone = sound_.Load(kTone, 3);
  ASSERT_GE(tone, 0);
  ASSERT_EQ(sound_.Play(tone, kPlayOnce, true), 0);
  ASSERT_TRUE(PlayFor(600));

  const std::vector<int16_t> samples = Recording();
  const std::vector<Span> spans = SoundingSpans(samples);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_NEAR(double(spans[0].length()), double(kFixtureFrames), 50.0);
  EXPECT_GT(samples.size() - spans[0].end, Ms(150));
}

TEST_F(SoundOutputTest, LoopRepeatsWithNoGapAtTheSeamUntilStopped) {
  OpenDevice();
  const int tone = sound_.Load(kTone, 3);
  ASSERT_GE(tone, 0);
  ASSERT_EQ(sound_.Play(tone, kPlayLoop, true), 0);
  ASSERT_TRUE(PlayFor(1000));
  ASSERT_EQ(sound_.Stop(tone), 0);
  ASSERT_TRUE(PlayFor(200));

  const std::vector<int16_t> samples = Recording();
  const std::vector<Span> spans = SoundingSpans(samples);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_GT(spans[0].length(), 3 * kFixtureFrames);
  // A 300 Hz sine at half scale spends at most a sample or two near zero.
  EXPECT_LE(LongestQuietRun(samples, spans[0]), 3u);
  EXPECT_GT(samples.size() - spans[0].end, Ms(100));
}

// Stopping a sound silences all its copies and leaves other sounds, which
// have channels of their own, playing on. Where each call fell in the
// recording is read from the recording itself (how much the device had
// written by then), so a loaded machine, whose audio thread falls behind the
// wall clock, moves the marks but cannot cut the tone short unnoticed.
TEST_F(SoundOutputTest, StopSilencesEveryCopyOfThatSoundOnly) {
  OpenDevice();
  const int tone = sound_.Load(kTone, 3);
  const int noise = sound_.Load(kNoise, 3);
  ASSERT_GE(tone, 0);
  ASSERT_GE(noise, 0);
  ASSERT_EQ(sound_.Play(tone, kPlayLoop, true), 0);
  for (int copy = 0; copy < 3; ++copy) {
    ASSERT_EQ(sound_.Play(noise, kPlayLoop, true), 0);
    ASSERT_TRUE(PlayFor(50));
  }
  ASSERT_TRUE(PlayFor(150));
  const std::size_t noise_stop = FramesWritten();
  ASSERT_EQ(sound_.Stop(noise), 0);
  ASSERT_TRUE(PlayFor(300));
  const std::size_t tone_stop = FramesWritten();
  ASSERT_EQ(sound_.Stop(tone), 0);
  ASSERT_TRUE(PlayFor(300));

  const std::vector<int16_t> samples = Recording();
  const std::vector<Span> spans = SoundingSpans(samples);
  ASSERT_EQ(spans.size(), 1u);
  // The tone sounded up to its own stop, and ended within what was in flight then.
  EXPECT_GE(spans[0].end + kMergeGap, tone_stop);
  EXPECT_LE(spans[0].end, tone_stop + 2 * kInFlight);
  // Between the stops, once the noise's last frames are out, only the half-scale tone is left.
  int16_t peak = 0;
  for (std::size_t i = noise_stop + 2 * kInFlight; i < tone_stop; ++i)
    peak = std::max<int16_t>(peak, int16_t(std::abs(samples[i])));
  EXPECT_NEAR(peak, 16384, 1200);
}

// The player's volume scales what the device mixes, at once and for every
// sound, and mute silences it while the sound plays on. Each level is read
// from the stretch of the recording written after it was set, past what was
// already in flight.
TEST_F(SoundOutputTest, TheVolumeScalesTheMixAndMuteSilencesIt) {
  OpenDevice();
  const int tone = sound_.Load(kTone, 3);
  ASSERT_GE(tone, 0);
  struct Level {
    int percent;
    bool muted;
    int peak;  // of the half-scale tone
  };
  const Level levels[] = {{100, false, 16384}, {50, false, 8192}, {25, false, 4096},
                          {100, true, 0},      {0, false, 0},     {100, false, 16384}};
  ASSERT_EQ(sound_.Play(tone, kPlayLoop, true), 0);
  std::vector<std::pair<std::size_t, std::size_t>> stretches;
  for (const Level& level : levels) {
    sound_.SetVolume(level.percent, level.muted);
    const std::size_t set_at = FramesWritten();
    ASSERT_TRUE(PlayFor(300));
    stretches.emplace_back(set_at + 2 * kInFlight, FramesWritten());
  }
  const std::vector<int16_t> samples = Recording();
  for (std::size_t i = 0; i < std::size(levels); ++i) {
    int16_t peak = 0;
    for (std::size_t at = stretches[i].first; at < std::min(stretches[i].second, samples.size()); ++at)
      peak = std::max<int16_t>(peak, int16_t(std::abs(samples[at])));
    EXPECT_NEAR(peak, levels[i].peak, levels[i].peak / 16 + 64)
        << "volume " << levels[i].percent << (levels[i].muted ? " muted" : "");
  }
}

// A replay while the sound still plays takes the next buffer: with two
// buffers both copies sound together (uncorrelated noise adds up to √2 times
// the level); with one the first copy is cut and the level stays the same.
TEST_F(SoundOutputTest, ReplayWhileSoundingOverlapsOnlyWithASpareBuffer) {
  struct Case {
    int buffers;
    double min_level_ratio;
    double max_level_ratio;
  };
  for (const Case& c : {Case{2, 1.25, 1.6}, Case{1, 0.85, 1.15}}) {
    SCOPED_TRACE(c.buffers);
    OpenDevice();
    const int noise = sound_.Load(kNoise, c.buffers);
    ASSERT_GE(noise, 0);
    ASSERT_EQ(sound_.Play(noise, kPlayOnce, true), 0);
    ASSERT_TRUE(PlayFor(100));
    ASSERT_EQ(sound_.Play(noise, kPlayOnce, true), 0);
    ASSERT_TRUE(PlayFor(500));

    const std::vector<int16_t> samples = Recording();
    const std::vector<Span> spans = SoundingSpans(samples);
    ASSERT_EQ(spans.size(), 1u);
    // Either way the second copy plays in full, so it starts one fixture
    // length before the end.
    ASSERT_GT(spans[0].length(), kFixtureFrames + Ms(50));
    const std::size_t second_start = spans[0].end - kFixtureFrames;
    const std::size_t first_end = spans[0].begin + kFixtureFrames;
    const std::size_t margin = Ms(5);
    const double alone = Rms(samples, spans[0].begin + margin, second_start - margin);
    const double together = Rms(samples, second_start + margin, std::min(first_end, spans[0].end) - margin);
    EXPECT_GT(together / alone, c.min_level_ratio);
    EXPECT_LT(together / alone, c.max_level_ratio);
  }
}

// A one-shot paused half way carries on from the sample where it stopped; a
// loop stopped while paused stays stopped after the resume.
TEST_F(SoundOutputTest, PauseHoldsSoundsWhereTheyAreAndStoppedOnesStayStopped) {
  OpenDevice();
  const int tone = sound_.Load(kTone, 3);
  ASSERT_GE(tone, 0);
  ASSERT_EQ(sound_.Play(tone, kPlayOnce, true), 0);
  ASSERT_TRUE(PlayFor(150));
  sound_.PauseAll();
  ASSERT_TRUE(PlayFor(300));
  sound_.ResumeAll();
  ASSERT_TRUE(PlayFor(350));
  ASSERT_EQ(sound_.Play(tone, kPlayLoop, true), 0);
  ASSERT_TRUE(PlayFor(150));
  sound_.PauseAll();
  ASSERT_EQ(sound_.Stop(tone), 0);
  sound_.ResumeAll();
  ASSERT_TRUE(PlayFor(300));

  const std::vector<int16_t> samples = Recording();
  const std::vector<Span> spans = SoundingSpans(samples);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_GT(spans[1].begin - spans[0].end, Ms(200));
  EXPECT_NEAR(double(spans[0].length() + spans[1].length()), double(kFixtureFrames), 50.0);
  EXPECT_GT(samples.size() - spans[2].end, Ms(200));
}

// Held, the device's thread sleeps: the device writes nothing more than
// what was already on its way, and the sound then carries on from the
// sample it had reached, so the tone still sounds for exactly its length.
// Closing while suspended does not wait for ever on the sleeping thread.
TEST_F(SoundOutputTest, ASuspendedDeviceWritesNothingAndResumesWhereItStopped) {
  OpenDevice();
  const int tone = sound_.Load(kTone, 3);
  ASSERT_GE(tone, 0);
  ASSERT_EQ(sound_.Play(tone, kPlayOnce, true), 0);
  ASSERT_TRUE(PlayFor(150));
  sound_.PauseAll();
  sound_.SuspendDevice();
  const std::size_t suspended_at = FramesWritten();
  // Long enough for the disk device to write a dozen buffers if it were
  // awake: a wait for nothing to happen can only be a wait.
  Wait(150);
  EXPECT_LE(FramesWritten() - suspended_at, std::size_t{2 * 512}) << "the device kept writing while suspended";
  sound_.ResumeAll();
  sound_.ResumeDevice();
  ASSERT_TRUE(PlayFor(600));

  const std::vector<int16_t> samples = Recording();
  const std::vector<Span> spans = SoundingSpans(samples);
  ASSERT_GE(spans.size(), 1u);
  std::size_t sounding = 0;
  for (const Span& span : spans) sounding += span.length();
  EXPECT_NEAR(double(sounding), double(kFixtureFrames), 50.0);

  OpenDevice();
  sound_.SuspendDevice();
  sound_.Close();  // would hang here if closing waited on the sleeping thread
  EXPECT_FALSE(sound_.IsOpen());
}

// Decoding slowed down by a stand-in decoder: a play of a sound still
// decoding waits for it and starts from its first sample, and a sound the
// loader has not reached yet is decoded at once by the one who plays it,
// without waiting behind the slow one.
TEST_F(SoundOutputTest, APlayOfASoundStillDecodingWaitsForItAndIsNotLost) {
  std::atomic<int> decodes{0};
  // A promise rather than std::atomic's wait: MinGW's GCC 12 can miss that
  // wait's wake-up, and the test then hangs under Wine.
  std::promise<void> noise_started;
  std::future<void> noise_under_way = noise_started.get_future();
  SoundSystem slow([&decodes, &noise_started](const DecodeRequest& request, std::vector<std::uint8_t>& pcm) {
    // The first decode (the noise, on the loader thread) says it started,
    // then takes 1.5 s.
    if (decodes++ == 0) {
      noise_started.set_value();
      Wait(1500);
    }
    return DecodeIsolated(request, pcm);
  });
  ASSERT_TRUE(slow.Open());
  const int noise = slow.Load(kNoise, 3);
  const int tone = slow.Load(kTone, 3);
  ASSERT_EQ(noise, 0);
  ASSERT_EQ(tone, 1);
  ASSERT_EQ(noise_under_way.wait_for(std::chrono::seconds(30)),
            std::future_status::ready);  // the loader is into the noise
  ASSERT_EQ(slow.Play(tone, kPlayOnce, true), 0);
  ASSERT_EQ(slow.Play(noise, kPlayOnce, true), 0);
  ASSERT_TRUE(PlayFor(500));

  const std::vector<int16_t> samples = Recording(slow);
  const std::vector<Span> spans = SoundingSpans(samples);
  // The tone first, whole; then, after a gap, the noise, whole.
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_NEAR(double(spans[0].length()), double(kFixtureFrames), 50.0);
  EXPECT_NEAR(double(spans[1].length()), double(kFixtureFrames), 50.0);
  EXPECT_GT(spans[1].begin, spans[0].end);
}

// Until the first frame is shown the loader is held: nothing decodes behind
// the game's back, and the sound the title plays is decoded by its play.
TEST_F(SoundOutputTest, AHeldLoaderDecodesNothingUntilReleasedWhileAPlayDecodesItsOwnSound) {
  std::mutex decoded_lock;
  std::vector<std::size_t> decoded;  // file sizes, in decoding order
  SoundSystem held([&](const DecodeRequest& request, std::vector<std::uint8_t>& pcm) {
    {
      const std::lock_guard<std::mutex> hold(decoded_lock);
      decoded.push_back(request.file.size());
    }
    return DecodeIsolated(request, pcm);
  });
  const auto decoded_so_far = [&] {
    const std::lock_guard<std::mutex> hold(decoded_lock);
    return decoded;
  };
  const std::size_t noise_size = std::filesystem::file_size(kNoise);
  const std::size_t tone_size = std::filesystem::file_size(kTone);
  ASSERT_NE(noise_size, tone_size);

  ASSERT_TRUE(held.Open());
  held.HoldBackgroundDecoding(true);
  const int noise = held.Load(kNoise, 3);
  const int tone = held.Load(kTone, 3);
  Wait(300);  // time enough for a loader that ignored the hold
  EXPECT_TRUE(decoded_so_far().empty());

  ASSERT_EQ(held.Play(tone, kPlayOnce, true), 0);
  EXPECT_EQ(decoded_so_far(), std::vector<std::size_t>{tone_size});

  held.HoldBackgroundDecoding(false);
  held.FinishLoading();
  EXPECT_EQ(decoded_so_far(), (std::vector<std::size_t>{tone_size, noise_size}));
  EXPECT_EQ(held.Play(noise, kPlayOnce, true), 0);
}

TEST_F(SoundOutputTest, UnreadableFilesGiveNoHandleAndLogTheirAbsolutePath) {
  OpenDevice();
  std::ifstream tone_file(kTone, std::ios::binary);
  const std::string tone_bytes{std::istreambuf_iterator<char>(tone_file), std::istreambuf_iterator<char>()};
  const fs::path garbage = dir_ / "garbage.ogg";
  std::ofstream(garbage, std::ios::binary) << std::string(4000, 'x');
  const fs::path truncated = dir_ / "truncated.ogg";
  // Cut inside its audio: the headers read but no sample decodes.
  std::ofstream(truncated, std::ios::binary) << tone_bytes.substr(0, tone_bytes.size() - 300);

  // Working in a folder beside the files: on Windows the temporary folder may
  // be on another drive than ours, and no relative path leads across drives.
  struct WorkingFolder {
    fs::path previous = fs::current_path();
    explicit WorkingFolder(const fs::path& folder) { fs::current_path(folder); }
    ~WorkingFolder() {
      std::error_code ignored;
      fs::current_path(previous, ignored);
    }
  };
  fs::create_directory(dir_ / "elsewhere");
  const WorkingFolder working_beside_the_files(dir_ / "elsewhere");
  for (const fs::path& path : {dir_ / "missing.ogg", garbage, truncated}) {
    SCOPED_TRACE(path.string());
    // Loaded through a relative path, logged with the absolute one.
    const fs::path relative = fs::relative(path);
    EXPECT_EQ(sound_.Load(relative, 3), -1);
    EXPECT_NE(LogText().find(path.string()), std::string::npos);
  }
  for (const int bad_handle : {-1, 0, 7}) {
    EXPECT_EQ(sound_.Play(bad_handle, kPlayOnce, true), -1);
    EXPECT_EQ(sound_.Stop(bad_handle), -1);
  }
}

TEST_F(SoundOutputTest, WithNoAudioDeviceTheGameRunsOnSilently) {
  SetEnv("SDL_AUDIODRIVER", "no_such_driver");
  EXPECT_FALSE(sound_.Open());
  EXPECT_FALSE(sound_.IsOpen());
  EXPECT_NE(LogText().find("no_such_driver"), std::string::npos) << LogText();

  EXPECT_EQ(sound_.Load(kTone, 3), -1);
  EXPECT_EQ(sound_.Play(0, kPlayOnce, true), -1);
  EXPECT_EQ(sound_.Stop(0), -1);
  sound_.PauseAll();
  sound_.ResumeAll();
  sound_.Close();
  EXPECT_FALSE(sound_.IsOpen());
}

}  // namespace
