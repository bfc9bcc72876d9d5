// The cost of one battle tick on the headless host, with the game's real
// assets, against its two floors: copying one 640 x 480 x 4-byte frame
// (memcpy) and reading the background file from the page cache. The tick
// reads, decodes and draws that file every time, so it can come close to
// the sum of the two but never below it. At the end the run prints
//
//   frame cost: tick / (memcpy + read) = R
//
// from the CPU times of this one run (medians when run with repetitions),
// so the figure compares like with like on a noisy machine. The play's
// recorder is timed on its own, a tick at a time as the window runs it (a
// checkpoint with the back screen's checksum every 30th, the file written
// once a second), and printed as a share of the 33.3 ms tick and of the
// battle tick's own cost:
//
//   recorder: X us per tick = P % of a tick (Q % of the battle tick's cost)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game_state/game_state.h"
#include "main/frame_loop.h"
#include "platform/drawing/back_screen.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/recording/play_recorder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(PELLATINE_SOURCE_DIR) / "Vorlane";
const fs::path kBackground = kAssets / "haikei.bmp";

// The game runs in a scratch folder, so its log lands there and not in the
// source tree, with a link to the source tree's Vorlane/: files that were
// written long ago, as a player's are, so the background's decoded picture
// is kept from the first tick (a fresh copy would be read anew on every
// tick for its first seconds, see file_identity.h).
class ScratchGameFolder {
 public:
  ScratchGameFolder() : previous_(fs::current_path()) {
    path_ = fs::temp_directory_path() / "pellatine-frame-cost";
    fs::remove_all(path_);
    fs::create_directories(path_);
    fs::create_directory_symlink(kAssets, path_ / "Vorlane");
    fs::current_path(path_);
  }
  ~ScratchGameFolder() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
  }
  ScratchGameFolder(const ScratchGameFolder&) = delete;
  ScratchGameFolder& operator=(const ScratchGameFolder&) = delete;

 private:
  fs::path previous_;
  fs::path path_;
};

// Ticks the game from wherever it is (title, game over, ...) into a battle.
void EnterBattle(HeadlessHost& host) {
  for (int i = 0; i < 1000 && scene != SCENE_BATTLE; ++i) {
    host.HoldKeys({i % 2 == 0 ? kKeyEnter : kKeySpace});
    RunTick();
  }
}

void BattleTick(benchmark::State& state) {
  ScratchGameFolder folder;
  InitGameState();
  HeadlessHost& host = UseHeadlessHost();
  StartUp();
  SeedRandom(0);
  if (img_player < 0 || img_enemy < 0) {
    state.SkipWithError("the game's images are missing");
    ShutdownPlatform();
    return;
  }
  EnterBattle(host);
  long long tick = 0;
  for (auto _ : state) {
    if (scene != SCENE_BATTLE) {
      state.PauseTiming();
      EnterBattle(host);
      state.ResumeTiming();
    }
    // Walk to and fro and keep firing, so shots fly and the enemy is hit.
    const int walk = (tick / 45) % 2 == 0 ? kKeyLeft : kKeyRight;
    host.HoldKeys({walk, kKeySpace});
    RunTick();
    ++tick;
  }
  ShutdownPlatform();
}
BENCHMARK(BattleTick)->Unit(benchmark::kMicrosecond);

// The background alone, as every scene draws it: a clear, then the file
// read, decoded and drawn with the colour key.
void ClearAndDrawBackground(benchmark::State& state) {
  ScratchGameFolder folder;
  InitGameState();
  UseHeadlessHost();
  InitPlatform();
  for (auto _ : state) {
    ClearDrawTarget();
    if (DrawImageFile(0, 0, "Vorlane\\haikei.bmp", 1) != 0) state.SkipWithError("no background");
    benchmark::DoNotOptimize(BackScreen().pixels.data());
  }
  ShutdownPlatform();
}
BENCHMARK(ClearAndDrawBackground)->Unit(benchmark::kMicrosecond);

void MemcpyFloor(benchmark::State& state) {
  std::vector<std::uint32_t> from(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0x00123456u);
  std::vector<std::uint32_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof from[0]);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(MemcpyFloor)->Unit(benchmark::kMicrosecond);

// Opening and reading the whole background into a buffer kept between reads.
void ReadFloor(benchmark::State& state) {
  std::vector<char> bytes(static_cast<std::size_t>(fs::file_size(kBackground)));
  for (auto _ : state) {
    std::FILE* file = std::fopen(kBackground.string().c_str(), "rb");
    if (!file) {
      state.SkipWithError("the background is missing");
      break;
    }
    std::setvbuf(file, nullptr, _IONBF, 0);
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) state.SkipWithError("short read");
    std::fclose(file);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(ReadFloor)->Unit(benchmark::kMicrosecond);

// The recorder alone, over a real back screen, writing a real file: each
// iteration is one tick's keys and its end.
void RecorderTick(benchmark::State& state) {
  ScratchGameFolder folder;
  const fs::path path = fs::current_path() / "recording.txt";
  PlayRecorder recorder(std::fopen(path.string().c_str(), "wb"), path.string(), {"bench", 0, "T"},
                        PlayRecorder::Clock::now());
  const PixelBuffer screen(kScreenWidth, kScreenHeight, PackRgb(10, 20, 30));
  long long tick = 0;
  for (auto _ : state) {
    KeyboardState keys{};
    keys[(tick / 45) % 2 == 0 ? kKeyLeft : kKeyRight] = true;
    keys[kKeySpace] = tick % 7 != 0;  // the fire key let go now and then
    recorder.Keys(keys);
    recorder.EndTick(static_cast<std::uint32_t>(tick), screen, PlayRecorder::Clock::now());
    ++tick;
  }
  if (!recorder.recording()) state.SkipWithError("the recording could not be written");
  recorder.Finish();
}
BENCHMARK(RecorderTick)->Unit(benchmark::kMicrosecond);

// Shows the runs as usual and keeps each benchmark's CPU time per iteration
// (the median when there are repetitions) for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median) {
        const std::string name = run.run_name.function_name;
        if (median || !medians_.count(name)) cpu_us_[name] = run.GetAdjustedCPUTime();
        if (median) medians_[name] = true;
      }
    }
  }

  void PrintRatio() const {
    const auto tick = cpu_us_.find("BattleTick");
    const auto copy = cpu_us_.find("MemcpyFloor");
    const auto read = cpu_us_.find("ReadFloor");
    if (tick == cpu_us_.end() || copy == cpu_us_.end() || read == cpu_us_.end()) return;
    std::printf("frame cost: tick %.1f us / (memcpy %.1f us + read %.1f us) = %.2f\n", tick->second, copy->second,
                read->second, tick->second / (copy->second + read->second));
    if (const auto recorder = cpu_us_.find("RecorderTick"); recorder != cpu_us_.end()) {
      constexpr double kTickUs = 1e6 / 30;
      std::printf("recorder: %.2f us per tick = %.3f %% of a tick (%.2f %% of the battle tick's cost)\n",
                  recorder->second, 100 * recorder->second / kTickUs, 100 * recorder->second / tick->second);
    }
  }

 private:
  std::map<std::string, double> cpu_us_;
  std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}
