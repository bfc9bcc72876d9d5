// Sound output over SDL2_mixer: each loaded file becomes one decoded chunk,
// and each of its playback buffers owns a mixer channel of its own, so copies
// of one sound and different sounds never take one another's channels.
#include "platform/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/paths.h"
#include "platform/platform.h"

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

struct ChunkFree {
  void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};

struct Sound {
  std::unique_ptr<Mix_Chunk, ChunkFree> chunk;
  int first_channel = 0;
  int buffer_count = 1;
  int next_buffer = 0;
};

}  // namespace

struct SoundSystem::Impl {
  bool audio_started = false;  // SDL's audio subsystem
  bool mixer_started = false;  // Mix_Init
  bool device_open = false;    // Mix_OpenAudioDevice
  bool paused = false;
  int channels_used = 0;
  std::vector<Sound> sounds;

  Sound* Find(int handle) {
    if (!device_open || handle < 0 || handle >= static_cast<int>(sounds.size())) return nullptr;
    return &sounds[static_cast<std::size_t>(handle)];
  }
};

SoundSystem::SoundSystem() : impl_(std::make_unique<Impl>()) {}

SoundSystem::~SoundSystem() { Close(); }

bool SoundSystem::Open() {
  Impl& s = *impl_;
  if (s.device_open) return true;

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
  s.channels_used = 0;

  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  LogLine("Sound device open: " + std::string(SDL_GetCurrentAudioDriver()) + ", " + std::to_string(rate) + " Hz, " +
          std::to_string(channels) + " channels, " + std::to_string(kDeviceFrames) + " frames per buffer");
  return true;
}

bool SoundSystem::IsOpen() const { return impl_->device_open; }

int SoundSystem::Load(const std::filesystem::path& path, int playback_buffers) {
  Impl& s = *impl_;
  if (!s.device_open) {
    LogLine("Sound not loaded (no audio device): " + Utf8(AbsoluteForLog(path)));
    return -1;
  }

  // Mix_LoadWAV_RW decodes the whole file into the device's format now, so
  // playing it later costs nothing but mixing.
  SDL_RWops* file = SDL_RWFromFile(Utf8(path).c_str(), "rb");
  Mix_Chunk* chunk = file != nullptr ? Mix_LoadWAV_RW(file, 1) : nullptr;
  if (chunk == nullptr || chunk->alen == 0) {
    const std::string reason = chunk == nullptr ? SDL_GetError() : "no samples";
    if (chunk != nullptr) Mix_FreeChunk(chunk);
    LogLine("Sound file could not be loaded: " + Utf8(AbsoluteForLog(path)) + " (" + reason + ")");
    return -1;
  }

  Sound sound;
  sound.chunk.reset(chunk);
  sound.buffer_count = std::clamp(playback_buffers, 1, kMaxPlaybackBuffers);
  sound.first_channel = s.channels_used;
  s.channels_used += sound.buffer_count;
  if (Mix_AllocateChannels(-1) < s.channels_used) Mix_AllocateChannels(s.channels_used);

  s.sounds.push_back(std::move(sound));
  return static_cast<int>(s.sounds.size()) - 1;
}

int SoundSystem::Play(int handle, int mode, bool from_start) {
  // A chunk always plays from its first sample, so from_start needs nothing.
  (void)from_start;
  Impl& s = *impl_;
  Sound* sound = s.Find(handle);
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
  Sound* sound = impl_->Find(handle);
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

void SoundSystem::Close() {
  Impl& s = *impl_;
  if (s.device_open) {
    Mix_HaltChannel(-1);
    s.sounds.clear();  // chunks go before the device they were decoded for
    Mix_CloseAudio();
    s.device_open = false;
  }
  s.sounds.clear();
  s.channels_used = 0;
  s.paused = false;
  if (s.mixer_started) {
    Mix_Quit();
    s.mixer_started = false;
  }
  if (s.audio_started) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.audio_started = false;
  }
}
