// The platform operations the game calls, over one host (a real window or
// headless) and the shared pieces: back screen, images, text, keys, random
// numbers, sound and the log.
#include "platform/platform.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/command_line/game_command_line.h"
#include "platform/command_line/utf8_arguments.h"
#include "platform/drawing/back_screen.h"
#include "platform/drawing/image.h"
#include "platform/files/data_folder.h"
#include "platform/files/paths.h"
#include "platform/files/standard_streams.h"
#include "platform/headless.h"
#include "platform/lifetime/instance_lock.h"
#include "platform/lifetime/running_copy.h"
#include "platform/lifetime/termination.h"
#include "platform/log/log.h"
#include "platform/random.h"
#include "platform/recording/input_file.h"
#include "platform/recording/recording_session.h"
#include "platform/settings/settings_store.h"
#include "platform/sound/isolation/decode_launcher.h"
#include "platform/sound/sound.h"
#include "platform/text/language.h"
#include "platform/text/translated_text.h"
#include "platform/tick_due.h"

namespace {

struct Platform {
  std::unique_ptr<Host> host;
  bool windowed = true;
  bool open = false;
  bool closed = false;  // once set, ProcessMessages returns -1 for good
  InstanceLock lock;
  DataFolders folders;        // where the assets are read and the log goes
  std::string log_file_name;  // another name for the log (a replay's), or empty
  BackScreenBuffer back_screen{BackScreenBuffer::NoPixelsYet{}};
  bool first_frame_shown = false;
  ImageTable images;
  // Memory reused by every image read; it keeps nothing between calls.
  BmpFileReader image_reader;
  // Started before the window opens, while the process is small (see
  // decode_launcher.h).
  std::unique_ptr<DecodeLauncher> decode_launcher;
  SoundSystem sound{[this](const DecodeRequest& request, std::vector<std::uint8_t>& pcm) {
    return DecodeIsolated(decode_launcher.get(), request, pcm);
  }};
  GameRandom random;
  KeyboardState keys{};
  std::function<void(const SoundRequest&)> sound_observer;
  // From the command line: whether to record, or what to play back.
  bool record = true;
  std::string record_note;  // the log's line on turning recording off, or on a value not understood
  std::optional<Recording> replay;
  OneRunSettings one_run;
  RecordingSession recording;
  TextLanguage language = TextLanguage::kJapanese;  // fixed at start-up: a recording names it
  int exit_code = 0;
};

Platform& P() {
  static Platform platform;
  return platform;
}

// Held, the sounds pause and the device's thread sleeps until the game
// resumes.
HoldHooks SoundHold(Platform& p) {
  return {[&p] {
            p.sound.PauseAll();
            p.sound.SuspendDevice();
          },
          [&p] {
            p.sound.ResumeAll();
            p.sound.ResumeDevice();
          }};
}

// The next host to open, when a test or replay asked for a headless one.
std::unique_ptr<HeadlessHost>& PendingHeadlessHost() {
  static std::unique_ptr<HeadlessHost> pending;
  return pending;
}

std::uint32_t ClockSeed() {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  return static_cast<std::uint32_t>(ms.count());
}

std::filesystem::path AssetPath(const char* game_path) { return ResolveGamePath(P().folders.asset_base, game_path); }

// The recording named after --replay, or nothing after saying on stderr why
// it cannot be played.
std::optional<Recording> ReadRecordingFile(const std::string& path) {
  std::ifstream file;
  if (std::string why; !OpenInputFile(path, file, why)) {
    std::fprintf(stderr, "pellatine: cannot read the recording '%s': %s\n", path.c_str(), why.c_str());
    return std::nullopt;
  }
  std::string error;
  std::optional<Recording> recording = ParseRecording(file, error);
  if (!recording) std::fprintf(stderr, "pellatine: %s: %s\n", path.c_str(), error.c_str());
  return recording;
}

void LogImageProblem(const char* path, AssetProblem problem) {
  LogLine("Image file could not be loaded: " + AbsoluteForLog(AssetPath(path)).string() + " (" +
          DescribeAssetProblem(problem) + ")");
}

}  // namespace

void UseLogFileName(const std::string& file_name) { P().log_file_name = file_name; }

std::filesystem::path ResolvedAssetPath(const char* game_path) { return AbsoluteForLog(AssetPath(game_path)); }

HeadlessHost& UseHeadlessHost() {
  auto& pending = PendingHeadlessHost();
  pending = std::make_unique<HeadlessHost>();
  return *pending;
}

const PixelBuffer& BackScreen() { return P().back_screen.Pixels(); }
void SeedRandom(std::uint32_t seed) { P().random.Seed(seed); }
void SetSoundRequestObserver(std::function<void(const SoundRequest&)> observer) {
  P().sound_observer = std::move(observer);
}

int ReadCommandLine(int argc, char** argv) {
  const bool output_closed = KeepStandardStreamsTaken();  // before the first file is opened
  const std::vector<std::string> arguments = Utf8Arguments(argc, argv);
  std::string error;
  const std::optional<GameOptions> options = ParseGameCommandLine(arguments, error);
  if (!options) {
    std::fprintf(stderr, "pellatine: %s\n%s", error.c_str(), GameUsageText().c_str());
    return 2;
  }
  if (options->help || options->version) {
    std::fputs((options->help ? GameHelpText() : GameVersionText()).c_str(), stdout);
    return !output_closed && std::fflush(stdout) == 0 ? 0 : 1;
  }
  Platform& p = P();
  p.one_run = options->one_run;
  const RecordingChoice choice = ChooseRecording(options->no_record, std::getenv("PELLATINE_NO_RECORD"));
  p.record = choice.record;
  p.record_note = choice.note;
  if (options->replay_path) {
    p.replay = ReadRecordingFile(*options->replay_path);
    if (!p.replay) return 2;
  }
  return -1;
}

void EndTick(std::uint32_t state_checksum) {
  Platform& p = P();
  if (p.open) p.recording.EndTick(state_checksum, p.back_screen.Pixels());
}

void ChangeWindowMode(int windowed) { P().windowed = windowed != 0; }

int InitPlatform() {
  Platform& p = P();
  if (p.open) return 0;
  p.closed = false;
  const bool headless = PendingHeadlessHost() != nullptr;
  if (headless) {
    p.host = std::move(PendingHeadlessHost());
  } else {
    p.host = MakeSdlHost();
  }

  // A second copy must not touch the running copy's log, so the lock comes
  // before the log is re-created.
  std::vector<std::string> lock_notes;
  if (p.host->WantsSingleInstance() &&
      p.lock.Acquire(InstanceLock::PlacesFromEnvironment(), lock_notes) == InstanceLock::Outcome::kAnotherCopy) {
    std::fprintf(stderr, "pellatine: %s\n", lock_notes.back().c_str());
    ShowRunningCopy();
    p.host.reset();
    p.closed = true;
    return -1;
  }
  p.folders = ChooseDataFolders(GatherFolderFacts());
  if (!p.log_file_name.empty() && !p.folders.log_file.empty()) p.folders.log_file.replace_filename(p.log_file_name);
  PrepareLogFolder(p.folders);  // if this fails, opening the log says so
  OpenLog(p.folders.log_file);
  LogLine("Pellatine starting (version " PELLATINE_VERSION ")");  // the log says which build wrote it
  for (const std::string& note : lock_notes) LogLine(note);
  // Before the window opens, which follows them. Tests and replays without a
  // window read no file: they keep what they chose for the run (the replay
  // tool's language), else the defaults.
  if (!headless) StartSettings(HomeSettingsStorage(p.folders), p.one_run);
  // Forked before the window, the sound device and the back screen exist,
  // while the process is still small; a second copy has already left.
  if (!p.decode_launcher) p.decode_launcher = DecodeLauncher::Start();
  std::string why;
  if (!p.host->Open(p.windowed, why)) {
    LogError("initialisation failed: " + why);
    p.host.reset();
    p.lock.Release();
    p.closed = true;
    return -1;
  }
  p.open = true;
  // Allocated once: a fresh screen each time would cost a megabyte of page
  // faults before the first frame.
  if (p.back_screen.HasPixels()) {
    p.back_screen.Clear();
  } else {
    p.back_screen = BackScreenBuffer();
  }
  p.first_frame_shown = false;
  p.keys = {};
  const std::uint32_t seed = ClockSeed();
  p.random.Seed(seed);
  // Only a play in the real window is recorded; a replay plays on with the
  // recording's seed and draws in its language.
  p.language = p.replay ? p.replay->language : CurrentSettings().language;
  if (p.language != TextLanguage::kJapanese) LogLine("texts in " + std::string(LanguageName(p.language)));
  if (p.replay) {
    p.random.Seed(p.replay->seed);
    p.recording.StartPlayback(std::move(*p.replay), p.folders.asset_base);
  } else if (!headless) {
    if (!p.record_note.empty()) LogLine(p.record_note);
    if (p.record) p.recording.StartRecording(p.folders.log_file, seed, p.language);
  }
  p.sound.Open();
  p.host->SetVolumeOutput([&p](int percent, bool muted) { p.sound.SetVolume(percent, muted); });
  // The title's first frame and jingle come first; the other sounds decode
  // once that frame is on screen.
  p.sound.HoldBackgroundDecoding(true);
  return 0;
}

void ShutdownPlatform() {
  Platform& p = P();
  if (p.open) {
    p.sound.Close();
    p.images.Clear();
    p.host->Close();
    p.recording.End();
    // The exit code pellatine-replay gives a recording that differs.
    if (p.recording.replay_differed()) p.exit_code = 3;
    LogLine("Pellatine shut down");
  }
  p.decode_launcher.reset();
  p.host.reset();
  p.open = false;
  p.closed = true;
  p.sound_observer = nullptr;
  CloseLog();
  p.lock.Release();
}

int ExitCode() { return P().exit_code; }

void SetDrawTarget(int) {
  // The back screen is the only target the game draws to.
}

void ShowMouseCursor(int shown) {
  if (P().open) P().host->ShowCursor(shown != 0);
}

void SetWindowCaption(const char* text) {
  if (P().open && text) P().host->SetCaption(text);
}

int ProcessMessages() {
  Platform& p = P();
  if (!p.open || p.closed) return -1;
  if (!p.host->Pump(p.keys, SoundHold(p))) {
    p.closed = true;
    return -1;
  }
  // Sounds decoded while the game runs log their failures from here.
  p.sound.ReportFailedLoads();
  // A termination signal ends the game as closing its window does.
  if (const int signal = TerminationSignal()) {
    LogLine(std::string("asked to end by ") + TerminationSignalName(signal));
    p.closed = true;
    return -1;
  }
  // The recording takes the keys as the game will read them, or a replay
  // puts its own in their place and ends the game when it runs out.
  if (!p.recording.TakeKeys(p.keys)) {
    LogLine("replay: the recording has ended");
    p.closed = true;
    return -1;
  }
  return 0;
}

bool TickDue() {
  Platform& p = P();
  if (!p.open || p.closed) return true;
  return p.host->TickDue(SoundHold(p));
}

int MillisecondsUntilTickDue() {
  Platform& p = P();
  if (!p.open || p.closed) return 0;
  return static_cast<int>(p.host->UntilTickDue().count());
}

void ClearDrawTarget() {
  Platform& p = P();
  p.back_screen.Clear();
}

void Flip() {
  Platform& p = P();
  if (!p.open) return;
  const ScreenDamage changed = p.back_screen.TakeChanged();
  p.host->Present(p.back_screen.Pixels(), changed);
  if (!p.first_frame_shown) {
    // The monotonic stamp lets a measuring script time exec → first frame.
    p.first_frame_shown = true;
    p.sound.HoldBackgroundDecoding(false);
    p.recording.WindowShown();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    LogLine("First frame shown (monotonic clock " +
            std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) + " us)");
  }
}

int LoadImage(const char* path) {
  Platform& p = P();
  if (!p.open || !path) return -1;
  Image image;
  const std::filesystem::path host_path = AssetPath(path);
  p.recording.NoteAsset(path, host_path);
  const AssetProblem problem = p.image_reader.Load(host_path, image);
  if (problem != AssetProblem::kNone) {
    LogImageProblem(path, problem);
    return -1;
  }
  return p.images.Add(std::move(image));
}

int LoadSound(const char* path, int playback_buffers) {
  Platform& p = P();
  if (!p.open || !path) return -1;
  const std::filesystem::path host_path = AssetPath(path);
  p.recording.NoteAsset(path, host_path);
  const int sound = p.sound.Load(host_path, playback_buffers);
  if (p.sound_observer) p.sound_observer({SoundRequest::Op::kLoad, sound, 0, 0, playback_buffers, path});
  return sound;
}

int DrawImage(int x, int y, int image, int transparent) {
  Platform& p = P();
  const Image* found = p.images.Find(image);
  if (!found) return -1;
  p.back_screen.Draw(*found, x, y, transparent != 0);
  return 0;
}

int DrawImageFile(int x, int y, const char* path, int transparent) {
  Platform& p = P();
  if (!path) return -1;
  const std::filesystem::path host_path = AssetPath(path);
  p.recording.NoteAsset(path, host_path);
  const AssetProblem problem = p.image_reader.Draw(host_path, p.back_screen, x, y, transparent != 0);
  if (problem != AssetProblem::kNone) {
    LogImageProblem(path, problem);
    return -1;
  }
  return 0;
}

std::uint32_t Colour(int red, int green, int blue) { return PackRgb(red, green, blue); }

int DrawText(int x, int y, const char* text, std::uint32_t colour, std::uint32_t) {
  Platform& p = P();
  if (!text) return -1;
  p.back_screen.DrawWith(
      [&](PixelBuffer& pixels) { return DrawTextInLanguage(pixels, x, y, text, colour, p.language); });
  return 0;
}

int DrawFormattedText(int x, int y, std::uint32_t colour, const char* format, ...) {
  Platform& p = P();
  if (!format) return -1;
  va_list args;
  va_start(args, format);
  p.back_screen.DrawWith(
      [&](PixelBuffer& pixels) { return DrawFormattedTextInLanguage(pixels, x, y, colour, p.language, format, args); });
  va_end(args);
  return 0;
}

int KeyHeld(int scan_code) {
  const Platform& p = P();
  if (scan_code < 0 || scan_code >= kScanCodeCount) return 0;
  if (p.keys[static_cast<std::size_t>(scan_code)]) return 1;
  // Either Enter key counts as Enter.
  if (scan_code == kKeyEnter && p.keys[kKeyKeypadEnter]) return 1;
  return 0;
}

int Random(int maximum) { return P().random.Next(maximum); }

int PlaySound(int sound, int mode, int from_start) {
  Platform& p = P();
  if (p.sound_observer) p.sound_observer({SoundRequest::Op::kPlay, sound, mode, from_start, 0, {}});
  return p.sound.Play(sound, mode, from_start != 0);
}

int StopSound(int sound) {
  Platform& p = P();
  if (p.sound_observer) p.sound_observer({SoundRequest::Op::kStop, sound, 0, 0, 0, {}});
  return p.sound.Stop(sound);
}
