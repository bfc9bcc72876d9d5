// The real window: an SDL window whose surface shows our back screen 1:1,
// keyboard events turned into held keys, the hold while the window is
// inactive, and flips paced to a steady 60 Hz clock (waited for here, or by
// a frame loop that asks TickDue, in the browser).
#define SDL_MAIN_HANDLED  // the game keeps its own plain main()
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/drawing/back_screen.h"
#include "platform/host.h"
#include "platform/input/controllers.h"
#include "platform/input/keys.h"
#include "platform/lifetime/display_loss.h"
#include "platform/lifetime/termination.h"
#include "platform/log/log.h"
#include "platform/window/frame_pacer.h"
#include "platform/window/held_wait.h"
#include "platform/window/screenshots.h"
#include "platform/window/wait_until.h"
#include "platform/window/window_presenter.h"
#include "platform/window/window_shown.h"

namespace {

constexpr std::chrono::milliseconds kShowWindowLimit{5000};

// SDL quietly falls back to an invisible window when there is no display;
// only a driver asked for by name (as tests do) counts as a display then.
bool IsInvisibleDriverNotAskedFor() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return true;
  const bool invisible = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  return invisible && !(requested && std::strcmp(requested, driver) == 0);
}

class SdlHost final : public Host {
 public:
  ~SdlHost() override { Close(); }

  bool WantsSingleInstance() const override { return true; }

  bool Open(bool windowed, std::string& why) override {
    SDL_SetMainReady();
    // Where the window surface is used, copy into it straight (shared memory
    // under X) rather than through an OpenGL texture: under a software GL the
    // texture path costs several times the CPU for the same picture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      why = std::string("no display: ") + SDL_GetError();
      return false;
    }
    video_started_ = true;
    EndAtOnceOnDisplayLoss(SDL_GetCurrentVideoDriver());
    if (IsInvisibleDriverNotAskedFor()) {
      why = "no display (is DISPLAY or WAYLAND_DISPLAY set?)";
      return false;
    }
    // Created hidden and shown below, where the wait for the window manager
    // has a time limit.
    const Uint32 flags = SDL_WINDOW_HIDDEN | (windowed ? 0u : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN));
    window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth, kScreenHeight, flags);
    if (!window_) {
      why = std::string("cannot create the window: ") + SDL_GetError();
      return false;
    }
    if (!ShowWindowWithin(window_, kShowWindowLimit, why)) return false;
    WatchForDestruction(window_);
    presenter_ = std::make_unique<WindowPresenter>(window_);
    LogLine(std::string("video driver: ") + SDL_GetCurrentVideoDriver() + "; " + presenter_->description());
    log_flips_ = SDL_getenv("PELLATINE_LOG_FLIPS") != nullptr;
    log_presents_ = SDL_getenv("PELLATINE_LOG_PRESENTS") != nullptr;
    controllers_tried_ = false;
    return true;
  }

  void SetCaption(const std::string& caption) override {
    if (window_) SDL_SetWindowTitle(window_, caption.c_str());
  }

  void ShowCursor(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

  bool Pump(KeyboardState& keys, const HoldHooks& hold) override {
    // Wait here rather than after the tick's flips, so the keys are read just
    // in time for the frame that shows what they did.
    auto now = FramePacer::Clock::now();
    WaitUntil(key_reads_.ReadTime(pacer_.UpcomingDeadline(now), now));
    read_at_ = FramePacer::Clock::now();
    first_flip_of_tick_ = true;
    if (log_presents_) LogLine("read " + MicrosecondStamp(read_at_));
    SDL_Event event;
    while (!closed_ && SDL_PollEvent(&event)) Handle(event);
    if (!closed_ && !Active() && !driven_ && !WindowDestroyedElsewhere()) WhileInactive(hold);
    if (!closed_ && WindowDestroyedElsewhere()) {
      LogError("the game's window was destroyed by another program; the game ends");
      closed_ = true;
    }

    // A key pressed and released within one tick still counts for that tick.
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = down_[i] || pressed_[i];
    pressed_ = {};
    controllers_.AddHeldKeys(keys);
    return !closed_;
  }

  bool TickDue(const HoldHooks& hold) override {
    if (!driven_) {
      driven_ = true;
      hold_ = hold;
      // A hidden page's timers are slowed to one a second and less: its
      // sounds pause the moment it goes, not at its next call.
      SDL_AddEventWatch(HoldAtOnce, this);
    }
    SDL_Event event;
    while (!closed_ && SDL_PollEvent(&event)) Handle(event);
    if (closed_ || WindowDestroyedElsewhere()) return true;
    if (!Active()) {
      StartHold(hold);
      return false;
    }
    if (holding_) EndHold(hold);
    return UntilTickDue() == std::chrono::milliseconds::zero();
  }

  std::chrono::milliseconds UntilTickDue() const override {
    if (holding_) return kHeldLook;
    // As Pump would wait: until just in time for the tick's first flip.
    const auto now = FramePacer::Clock::now();
    const auto left = key_reads_.ReadTime(pacer_.UpcomingDeadline(now), now) - now;
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(left), std::chrono::milliseconds::zero());
  }

  void Present(const PixelBuffer& screen, bool changed) override {
    const auto deadline = pacer_.NextDeadline(FramePacer::Clock::now());
    if (const auto skipped = pacer_.TakeSkipped(); log_flips_ && skipped.count() > 0)
      LogLine("pacer restarted: skipped " + std::to_string(skipped.count()) + " us");
    // Nothing is drawn for a window another program has destroyed.
    const bool show = (changed || repaint_) && !WindowDestroyedElsewhere();
    if (show && presenter_) presenter_->Upload(screen, repaint_);
    if (screenshot_asked_) screenshots_.Take(screen);
    screenshot_asked_ = false;
    if (first_flip_of_tick_) key_reads_.RecordCost(FramePacer::Clock::now() - read_at_);
    first_flip_of_tick_ = false;
    WaitUntil(deadline);
    if (show && presenter_ && !WindowDestroyedElsewhere()) {
      presenter_->Show();
      repaint_ = false;
      // With PELLATINE_LOG_PRESENTS set, each frame shown, when, and a digest
      // of it, for measuring how soon a key shows.
      if (log_presents_) LogPresent(screen);
    }
    // With PELLATINE_LOG_FLIPS set, the log shows the game's own pace.
    if (log_flips_ && ++flips_ % kFlipsPerLogLine == 0) LogLine("flips: " + std::to_string(flips_));
    // Controllers start once the first frame is on screen: starting their
    // subsystem scans the input devices, which would hold that frame back.
    // Those already plugged in arrive as events at the next read.
    if (!controllers_tried_) {
      controllers_tried_ = true;
      controllers_.Open();
    }
  }

  void Close() override {
    if (driven_) SDL_DelEventWatch(HoldAtOnce, this);
    driven_ = false;
    controllers_.Close();
    presenter_.reset();
    if (window_) {
      WatchForDestruction(nullptr);
      SDL_DestroyWindow(window_);
      SettleAfterWindowDestroyedElsewhere();
    }
    window_ = nullptr;
    if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_started_ = false;
  }

 private:
  bool Active() const { return focused_ && !minimised_; }

  // Microseconds on the monotonic clock, comparable with other processes'.
  static std::string MicrosecondStamp(FramePacer::Clock::time_point at) {
    return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count());
  }

  // "present <us> <digest>": a digest per band of 16 rows, so a measuring
  // script can tell which part of the picture changed.
  void LogPresent(const PixelBuffer& screen) const {
    std::string line = "present " + MicrosecondStamp(FramePacer::Clock::now());
    for (int band = 0; band < screen.height; band += kDigestRows) {
      std::uint32_t digest = 2166136261u;  // FNV-1a
      for (int y = band; y < std::min(band + kDigestRows, screen.height); ++y) {
        for (int x = 0; x < screen.width; ++x) digest = (digest ^ screen.at(x, y)) * 16777619u;
      }
      line += ' ' + std::to_string(digest % 100000u);
    }
    LogLine(line);
  }
  static constexpr int kDigestRows = 16;

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
      case SDL_KEYDOWN:
        if (IsComfortKey(event.key.keysym.scancode)) {
          if (!event.key.repeat) HandleComfortKey(event.key.keysym.scancode);
        } else if (!event.key.repeat) {
          SetKey(event.key.keysym.scancode, true);
        }
        break;
      case SDL_KEYUP:
        if (!IsComfortKey(event.key.keysym.scancode)) SetKey(event.key.keysym.scancode, false);
        break;
      default:
        controllers_.Handle(event);
        break;
    }
  }

  void HandleWindowEvent(const SDL_WindowEvent& window) {
    switch (window.event) {
      case SDL_WINDOWEVENT_CLOSE:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        focused_ = false;
        down_ = {};  // keys released elsewhere never report back
        controllers_.ReleaseAll();
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        focused_ = true;
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN:  // a browser tab in the background
        minimised_ = true;
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
        minimised_ = false;
        repaint_ = true;
        break;
      case SDL_WINDOWEVENT_EXPOSED:
      // The window's new size may arrive after the frame that followed F11
      // (a window manager answering late): that frame went into the old,
      // smaller surface, so the picture is drawn again, scaled and centred.
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        repaint_ = true;
        break;
      default:
        break;
    }
  }

  // F11 (full screen) and F12 (screenshot) are the player's, not the game's:
  // the game never sees them as keys.
  static bool IsComfortKey(SDL_Scancode scancode) {
    return scancode == SDL_SCANCODE_F11 || scancode == SDL_SCANCODE_F12;
  }

  void HandleComfortKey(SDL_Scancode scancode) {
    if (scancode == SDL_SCANCODE_F12) {
      screenshot_asked_ = true;
    } else if (presenter_) {
      presenter_->SetFullScreen(!presenter_->full_screen());
      repaint_ = true;
      LogLine(presenter_->full_screen() ? "full screen" : "windowed");
    }
  }

  void SetKey(SDL_Scancode scancode, bool down) {
    const int code = ScanCodeFromSdl(scancode);
    if (code < 0) return;
    down_[static_cast<std::size_t>(code)] = down;
    if (down) pressed_[static_cast<std::size_t>(code)] = true;
  }

  // The game stands still while the window is in the background or
  // minimised; sounds pause with it and the clock starts afresh afterwards.
  void WhileInactive(const HoldHooks& hold) {
    StartHold(hold);
    SDL_Event event;
    // Asleep until an event comes (a request to end wakes it too: see
    // termination_), or looking again now and then (see held_wait.h).
    const int wait_ms = HeldWaitMilliseconds(SDL_GetCurrentVideoDriver());
    termination_.BeforeSleeping();
    while (!closed_ && !Active() && TerminationSignal() == 0 && !WindowDestroyedElsewhere()) {
      if (SDL_WaitEventTimeout(&event, wait_ms)) Handle(event);
    }
    EndHold(hold);
  }

  void StartHold(const HoldHooks& hold) {
    if (holding_) return;
    holding_ = true;
    if (hold.on_hold) hold.on_hold();
    LogLine("window inactive: holding the game");
  }

  void EndHold(const HoldHooks& hold) {
    holding_ = false;
    if (hold.on_resume) hold.on_resume();
    pacer_.Restart();
    repaint_ = true;
    LogLine(closed_                    ? "window closed while inactive"
            : TerminationSignal() != 0 ? "asked to end while inactive"
                                       : "window active again");
  }

  // How often a game held without blocking (in the browser) looks at the
  // events queued meanwhile.
  static constexpr std::chrono::milliseconds kHeldLook{100};

  // Sees each event as it is queued (in the browser, from the page's own
  // event handlers, between calls).
  static int HoldAtOnce(void* host, SDL_Event* event) {
    if (event->type != SDL_WINDOWEVENT) return 0;
    const Uint8 what = event->window.event;
    if (what == SDL_WINDOWEVENT_FOCUS_LOST || what == SDL_WINDOWEVENT_HIDDEN || what == SDL_WINDOWEVENT_MINIMIZED) {
      auto* self = static_cast<SdlHost*>(host);
      self->StartHold(self->hold_);
    }
    return 0;
  }

  // For as long as the window may be open. A request to end posts an event,
  // so a game held asleep in WhileInactive wakes to end.
  TerminationWatch termination_{[] {
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
  }};
  SDL_Window* window_ = nullptr;
  std::unique_ptr<WindowPresenter> presenter_;
  bool video_started_ = false;
  bool closed_ = false;
  bool focused_ = true;  // until the window manager says otherwise
  bool minimised_ = false;
  bool repaint_ = true;
  KeyboardState down_{};
  KeyboardState pressed_{};
  FramePacer pacer_;
  Controllers controllers_;
  bool controllers_tried_ = false;
  ScreenshotTaker screenshots_;
  bool screenshot_asked_ = false;
  static constexpr long long kFlipsPerLogLine = 60;
  bool log_flips_ = false;
  long long flips_ = 0;
  KeyReadPlanner key_reads_;
  FramePacer::Clock::time_point read_at_{};
  bool first_flip_of_tick_ = false;
  bool log_presents_ = false;
  // Driven by a frame loop that asks TickDue (the browser's), which holds
  // the game itself, with these hooks, without waiting.
  bool driven_ = false;
  HoldHooks hold_;
  bool holding_ = false;
};

}  // namespace

std::unique_ptr<Host> MakeSdlHost() { return std::make_unique<SdlHost>(); }
