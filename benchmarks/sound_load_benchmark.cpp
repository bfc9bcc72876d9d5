// Loading the game's four sounds through SoundSystem::Load beside decoding the
// same files with libvorbisfile alone: the load should cost little more than
// the decode itself (no resampling, no extra copies worth noticing). The
// decode to the device's format is timed in-process and in a child process,
// to show what isolating it costs.
//
// Runs on SDL's dummy audio driver unless SDL_AUDIODRIVER says otherwise.
// Falls back to the test fixtures while the game's sounds are missing.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "measure/decode_with_vorbisfile.h"
#include "platform/files/asset_file.h"
#include "platform/sound/isolation/decode_launcher.h"
#include "platform/sound/isolation/isolated_decode.h"
#include "platform/sound/sound.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = PELLATINE_SOURCE_DIR;

std::vector<fs::path> SoundFiles() {
  const fs::path game = kSourceDir / "Vorlane";
  std::vector<fs::path> files = {
      game / "taitoru se_quorvelin_retro25.ogg",
      game / "game_quorvelin_1_battle05.ogg",
      game / "kuria se_quorvelin_onepoint01.ogg",
      game / "over se_quorvelin_onepoint31.ogg",
  };
  for (const fs::path& file : files) {
    if (!fs::exists(file)) {
      static const bool warned = [&] {
        std::fprintf(stderr, "%s is missing: timing the test fixtures instead\n", file.string().c_str());
        return true;
      }();
      (void)warned;
      const fs::path fixtures = kSourceDir / "tests" / "fixtures" / "sound";
      return {fixtures / "tone_300hz_300ms.ogg", fixtures / "noise_300ms.ogg"};
    }
  }
  return files;
}

void DecodeAloneWithVorbisfile(benchmark::State& state) {
  const std::vector<fs::path> files = SoundFiles();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const fs::path& file : files) {
      const std::vector<char> pcm = DecodeWithVorbisfile(file.string().c_str());
      if (pcm.empty()) state.SkipWithError(("could not decode " + file.string()).c_str());
      bytes += pcm.size();
      benchmark::DoNotOptimize(pcm.data());
    }
  }
  state.counters["pcm_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(DecodeAloneWithVorbisfile)->Unit(benchmark::kMillisecond);

void LoadThroughSoundSystem(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::vector<fs::path> files = SoundFiles();
  SoundSystem sound;
  if (!sound.Open()) {
    state.SkipWithError("no audio device");
    return;
  }
  for (auto _ : state) {
    for (const fs::path& file : files) {
      if (sound.Load(file, 3) < 0) state.SkipWithError(("could not load " + file.string()).c_str());
    }
    sound.FinishLoading();
    // Freeing the chunks is not part of loading them.
    state.PauseTiming();
    sound.Close();
    sound.Open();
    state.ResumeTiming();
  }
}
BENCHMARK(LoadThroughSoundSystem)->Unit(benchmark::kMillisecond);

std::vector<std::vector<std::uint8_t>> SoundBytes() {
  std::vector<std::vector<std::uint8_t>> all;
  for (const fs::path& file : SoundFiles()) {
    std::vector<std::uint8_t> bytes;
    if (ReadAssetFile(file, std::size_t{64} << 20, bytes) == AssetProblem::kNone) all.push_back(std::move(bytes));
  }
  return all;
}

const DeviceFormat kDevice{AUDIO_S16SYS, 44100, 2};

void DecodeToDeviceFormatInProcess(benchmark::State& state) {
  const auto files = SoundBytes();
  std::vector<std::uint8_t> pcm;
  for (auto _ : state) {
    for (const auto& file : files) {
      if (DecodeOggToDevice(file, kDevice, pcm) != DecodeStatus::kOk) state.SkipWithError("could not decode");
      benchmark::DoNotOptimize(pcm.data());
    }
  }
}
BENCHMARK(DecodeToDeviceFormatInProcess)->Unit(benchmark::kMillisecond);

void DecodeToDeviceFormatInAChildProcess(benchmark::State& state) {
  const auto files = SoundBytes();
  std::vector<std::uint8_t> pcm;
  for (auto _ : state) {
    for (const auto& file : files) {
      if (DecodeIsolated({.file = file, .format = kDevice}, pcm) != DecodeStatus::kOk)
        state.SkipWithError("could not decode");
      benchmark::DoNotOptimize(pcm.data());
    }
  }
}
BENCHMARK(DecodeToDeviceFormatInAChildProcess)->Unit(benchmark::kMillisecond);

// As the game decodes: each child forked by the small launcher process.
void DecodeToDeviceFormatThroughTheLauncher(benchmark::State& state) {
  const auto files = SoundBytes();
  const std::unique_ptr<DecodeLauncher> launcher = DecodeLauncher::Start();
  if (!launcher) {
    state.SkipWithError("no launcher here");
    return;
  }
  std::vector<std::uint8_t> pcm;
  for (auto _ : state) {
    for (const auto& file : files) {
      if (launcher->Decode({.file = file, .format = kDevice}, pcm) != DecodeStatus::kOk)
        state.SkipWithError("could not decode");
      benchmark::DoNotOptimize(pcm.data());
    }
  }
}
BENCHMARK(DecodeToDeviceFormatThroughTheLauncher)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
