// Sound output over SDL2_mixer: each loaded file becomes one decoded chunk,
// and each of its playback buffers owns a mixer channel of its own, so copies
// of one sound and different sounds never take one another's channels.
//
// Loading is split in two: the game's thread checks the file and hands out
// the handle and channels in load order; the loader thread decodes (each
// file in a child process) while the game runs; with no thread, the game's
// thread decodes them when the hold on background decoding ends. A sound's
// state, its file bytes and its samples are guarded by `lock`; the chunk,
// the channels and the list of sounds belong to the game's thread alone.
#include "platform/sound/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/asset_file.h"
#include "platform/files/paths.h"
#include "platform/log/log.h"
#include "platform/platform.h"
#include "platform/sound/alsa_messages.h"
#include "platform/sound/background_thread.h"
#include "platform/sound/isolation/isolated_decode.h"
#include "platform/sound/ogg_layout.h"
#include "platform/sound/page_audio.h"

namespace {

// The game's sounds are 44.1 kHz: opening the device at their rate keeps the
// load a plain decode with no resampling (SDL converts on output if the
// hardware runs at another rate).
constexpr int kDeviceRate = 44100;
// 512 frames is under 12 ms, so a sound starts well within 25 ms.
constexpr int kDeviceFrames = 512;
constexpr int kMaxPlaybackBuffers = 16;

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

void LogLoadFailure(const std::string& path, const char* reason) {
  LogLine("Sound file could not be loaded: " + path + " (" + reason + ")");
}

struct ChunkFree {
  void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};

struct Sound {
  enum class State { kQueued, kDecoding, kDecoded, kFailed };

  // Guarded by SoundSystem::Impl::lock.
  State state = State::kQueued;
  std::vector<std::uint8_t> file;  // until decoded
  std::vector<std::uint8_t> pcm;   // in the device's format; the chunk plays from it
  DecodeStatus failure = DecodeStatus::kOk;
  bool failure_reported = false;

  // The game's thread alone.
  std::string path_for_log;
  bool settled = false;                         // decoded or failed, and seen so by the game's thread
  std::unique_ptr<Mix_Chunk, ChunkFree> chunk;  // goes before the samples it points into
  int first_channel = 0;
  int buffer_count = 1;
  int next_buffer = 0;
};

// The mixer does not say which device it opened; it is the only playback
// device this program opens, so the one open device is it. 0 if none is.
SDL_AudioDeviceID OpenPlaybackDevice() {
  // SDL numbers devices from 1 (kept for its older interface) in the order
  // they are opened, reusing freed numbers.
  constexpr SDL_AudioDeviceID kMostDevices = 16;
  for (SDL_AudioDeviceID id = 1; id <= kMostDevices; ++id) {
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
  }
  return 0;
}

}  // namespace

struct SoundSystem::Impl {
  bool audio_started = false;  // SDL's audio subsystem
  bool mixer_started = false;  // Mix_Init
  bool device_open = false;    // Mix_OpenAudioDevice
  bool paused = false;
  int master_volume = MIX_MAX_VOLUME;  // the player's volume, on SDL_mixer's scale
  SDL_AudioDeviceID device_id = 0;     // the mixer's, found once it is open
  bool device_suspended = false;
  int channels_used = 0;
  DeviceFormat format;
  SoundDecoder decoder;
  std::vector<std::unique_ptr<Sound>> sounds;

  std::mutex lock;
  std::condition_variable work_queued;
  std::condition_variable decode_done;
  std::deque<Sound*> queue;
  std::atomic<bool> stopping{false};
  bool background_held = false;  // under `lock`
  std::atomic<int> unreported_failures{0};
  std::thread loader;

  // Decodes a sound already marked kDecoding, without holding the lock.
  void Decode(Sound& sound, bool in_background) {
    std::vector<std::uint8_t> pcm;
    IsolationLimits limits;
    limits.in_background = in_background;
    DecodeStatus status = DecodeStatus::kOutOfMemory;
    try {
      status = decoder({.file = sound.file, .format = format, .limits = limits, .cancel = &stopping}, pcm);
    } catch (const std::exception&) {
      pcm.clear();
    }
    {
      const std::lock_guard<std::mutex> hold(lock);
      sound.pcm = std::move(pcm);
      sound.failure = status;
      sound.state = status == DecodeStatus::kOk ? Sound::State::kDecoded : Sound::State::kFailed;
      sound.file = {};
      if (status != DecodeStatus::kOk) ++unreported_failures;
    }
    decode_done.notify_all();
  }

  void RunLoader() {
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
      work_queued.wait(held, [&] { return stopping.load() || (!background_held && !queue.empty()); });
      if (stopping) return;
      Sound* sound = queue.front();
      queue.pop_front();
      if (sound->state != Sound::State::kQueued) continue;  // the game's thread took it
      sound->state = Sound::State::kDecoding;
      held.unlock();
      Decode(*sound, true);
      held.lock();
    }
  }

  // Where no thread can be started (the browser build has none) there is no
  // loader: what is queued is decoded when played or when the hold ends.
  void StartLoader() {
    if (!loader.joinable()) StartBackgroundThread(loader, [this] { RunLoader(); });
  }

  void StopLoader() {
    {
      const std::lock_guard<std::mutex> hold(lock);
      stopping = true;
      queue.clear();
    }
    work_queued.notify_all();
    if (loader.joinable()) loader.join();
    stopping = false;
  }

  // The sound behind `handle` once its decoding is over (decoding it here if
  // the loader has not started on it); null for a bad or broken handle.
  Sound* Settle(int handle) {
    if (!device_open || handle < 0 || handle >= static_cast<int>(sounds.size())) return nullptr;
    Sound& sound = *sounds[static_cast<std::size_t>(handle)];
    if (!sound.settled) {
      std::unique_lock<std::mutex> held(lock);
      if (sound.state == Sound::State::kQueued) {
        sound.state = Sound::State::kDecoding;
        held.unlock();
        Decode(sound, false);
        held.lock();
      }
      decode_done.wait(held,
                       [&] { return sound.state == Sound::State::kDecoded || sound.state == Sound::State::kFailed; });
      held.unlock();
      sound.settled = true;
      if (sound.state == Sound::State::kDecoded) {
        // The chunk plays straight from our samples (the mixer does not own them).
        sound.chunk.reset(Mix_QuickLoad_RAW(sound.pcm.data(), static_cast<Uint32>(sound.pcm.size())));
        if (!sound.chunk) LogLoadFailure(sound.path_for_log, Mix_GetError());
      }
    }
    return sound.chunk ? &sound : nullptr;
  }

  void ReportFailures() {
    if (unreported_failures.exchange(0) == 0) return;
    const std::lock_guard<std::mutex> hold(lock);
    for (const auto& sound : sounds) {
      if (sound->state != Sound::State::kFailed || sound->failure_reported) continue;
      sound->failure_reported = true;
      try {
        LogLoadFailure(sound->path_for_log, DescribeDecodeStatus(sound->failure));
      } catch (const std::exception&) {
        // No memory even for the line: the sound stays silent regardless.
      }
    }
  }

  int Load(const std::filesystem::path& path, int playback_buffers) {
    const std::string for_log = Utf8(AbsoluteForLog(path));
    if (!device_open) {
      LogLine("Sound not loaded (no audio device): " + for_log);
      return -1;
    }
    auto sound = std::make_unique<Sound>();
    const AssetProblem problem = ReadAssetFile(path, kMaxSoundFileBytes, sound->file);
    if (problem != AssetProblem::kNone) {
      LogLoadFailure(for_log, DescribeAssetProblem(problem));
      return -1;
    }
    // The framing and the declared length are checked here, in a moment;
    // only what passes goes to the decoder.
    OggLayout layout;
    if (!ReadOggLayout(sound->file, layout)) {
      LogLoadFailure(for_log, DescribeAssetProblem(AssetProblem::kCorrupt));
      return -1;
    }
    if (layout.declared_frames > std::int64_t{kMaxSoundSeconds} * layout.rate) {
      LogLoadFailure(for_log, DescribeDecodeStatus(DecodeStatus::kTooLong));
      return -1;
    }

    sound->path_for_log = for_log;
    sound->buffer_count = std::clamp(playback_buffers, 1, kMaxPlaybackBuffers);
    sound->first_channel = channels_used;
    channels_used += sound->buffer_count;
    if (Mix_AllocateChannels(-1) < channels_used) Mix_AllocateChannels(channels_used);

    Sound* queued = sound.get();
    sounds.push_back(std::move(sound));
    {
      const std::lock_guard<std::mutex> hold(lock);
      queue.push_back(queued);
    }
    StartLoader();
    work_queued.notify_one();
    return static_cast<int>(sounds.size()) - 1;
  }
};

SoundSystem::SoundSystem()
    : SoundSystem(
          [](const DecodeRequest& request, std::vector<std::uint8_t>& pcm) { return DecodeIsolated(request, pcm); }) {}

SoundSystem::SoundSystem(SoundDecoder decoder) : impl_(std::make_unique<Impl>()) {
  impl_->decoder = std::move(decoder);
}

SoundSystem::~SoundSystem() { Close(); }

bool SoundSystem::Open() {
  Impl& s = *impl_;
  if (s.device_open) return true;

  SendAlsaMessagesToLog();
  // Audio on its own: a combined init would fail video as well when the
  // audio driver is missing.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogError(std::string("No sound: audio could not be started: ") + SDL_GetError());
    return false;
  }
  s.audio_started = true;

  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
    LogError(std::string("No sound: Ogg Vorbis decoding is unavailable: ") + Mix_GetError());
    Close();
    return false;
  }
  s.mixer_started = true;

  if (Mix_OpenAudioDevice(kDeviceRate, AUDIO_S16SYS, 2, kDeviceFrames, nullptr, 0) != 0) {
    LogError(std::string("No sound: the audio device could not be opened: ") + Mix_GetError());
    Close();
    return false;
  }
  s.device_open = true;
  s.paused = false;
  s.device_id = OpenPlaybackDevice();
  s.channels_used = 0;
  Mix_MasterVolume(s.master_volume);

  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  s.format = {format, rate, channels};
  LogLine("Sound device open: " + std::string(SDL_GetCurrentAudioDriver()) + ", " + std::to_string(rate) + " Hz, " +
          std::to_string(channels) + " channels, " + std::to_string(kDeviceFrames) + " frames per buffer");
  return true;
}

bool SoundSystem::IsOpen() const { return impl_->device_open; }

int SoundSystem::Load(const std::filesystem::path& path, int playback_buffers) {
  try {
    return impl_->Load(path, playback_buffers);
  } catch (const std::exception& error) {
    LogLine("Sound file could not be loaded: " + Utf8(path) + " (" + error.what() + ")");
    return -1;
  }
}

void SoundSystem::FinishLoading() {
  for (int handle = 0; handle < static_cast<int>(impl_->sounds.size()); ++handle) impl_->Settle(handle);
  ReportFailedLoads();
}

void SoundSystem::HoldBackgroundDecoding(bool held) {
  {
    const std::lock_guard<std::mutex> hold(impl_->lock);
    impl_->background_held = held;
  }
  impl_->work_queued.notify_all();
  // With no loader thread, the game's thread decodes the rest now, once, so
  // no first play stalls a running game later.
  if (!held && !impl_->loader.joinable()) FinishLoading();
}

void SoundSystem::ReportFailedLoads() { impl_->ReportFailures(); }

int SoundSystem::Play(int handle, int mode, bool from_start) {
  // A chunk always plays from its first sample, so from_start needs nothing.
  (void)from_start;
  Impl& s = *impl_;
  Sound* sound = s.Settle(handle);
  s.ReportFailures();
  if (sound == nullptr) return -1;

  // Playing a channel that is still sounding restarts it with this request.
  const int channel = sound->first_channel + sound->next_buffer;
  sound->next_buffer = (sound->next_buffer + 1) % sound->buffer_count;
  // Anything but a loop plays once.
  const int loops = mode == kPlayLoop ? -1 : 0;
  if (Mix_PlayChannel(channel, sound->chunk.get(), loops) < 0) {
    LogLine(std::string("Sound could not be played: ") + Mix_GetError());
    return -1;
  }
  // A sound started while everything is paused waits for ResumeAll too.
  if (s.paused) Mix_Pause(channel);
  return 0;
}

int SoundSystem::Stop(int handle) {
  Sound* sound = impl_->Settle(handle);
  impl_->ReportFailures();
  if (sound == nullptr) return -1;
  for (int buffer = 0; buffer < sound->buffer_count; ++buffer) Mix_HaltChannel(sound->first_channel + buffer);
  return 0;
}

void SoundSystem::PauseAll() {
  if (!impl_->device_open) return;
  impl_->paused = true;
  Mix_Pause(-1);
}

void SoundSystem::ResumeAll() {
  if (!impl_->device_open) return;
  impl_->paused = false;
  // Halted channels are not playing, so only the paused ones carry on.
  Mix_Resume(-1);
}

void SoundSystem::SetVolume(int percent, bool muted) {
  const int clamped = std::clamp(percent, 0, 100);
  // Rounded to the nearest of SDL_mixer's 129 steps; 100 is its full scale.
  impl_->master_volume = muted ? 0 : (clamped * MIX_MAX_VOLUME + 50) / 100;
  if (impl_->device_open) Mix_MasterVolume(impl_->master_volume);
}

void SoundSystem::SuspendDevice() {
  Impl& s = *impl_;
  if (!s.device_open || s.device_suspended || s.device_id == 0) return;
  // Holding the device's lock keeps its thread waiting on it: the lock the
  // thread takes around each buffer's mixing. (Where the browser drives the
  // mixing itself, there is no such thread and the lock does nothing: the
  // page's audio context stops instead.)
  SDL_LockAudioDevice(s.device_id);
  StopPageAudio();
  s.device_suspended = true;
}

void SoundSystem::ResumeDevice() {
  Impl& s = *impl_;
  if (!s.device_suspended) return;
  s.device_suspended = false;
  StartPageAudio();
  SDL_UnlockAudioDevice(s.device_id);
}

void SoundSystem::Close() {
  Impl& s = *impl_;
  // Closing waits for the device's thread, which must not wait on us.
  ResumeDevice();
  s.StopLoader();
  if (s.device_open) {
    Mix_HaltChannel(-1);
    s.sounds.clear();  // chunks go before the device they were decoded for
    Mix_CloseAudio();
    s.device_open = false;
  }
  s.sounds.clear();
  s.channels_used = 0;
  s.paused = false;
  s.device_id = 0;
  if (s.mixer_started) {
    Mix_Quit();
    s.mixer_started = false;
  }
  if (s.audio_started) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.audio_started = false;
  }
}
