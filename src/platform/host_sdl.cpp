// The real window: an SDL window that shows our back screen (sized and put
// in full screen by WindowModes), keyboard events turned into held keys, the
// hold while the window is inactive, and flips paced to a steady 60 Hz clock
// (waited for here, or by a frame loop that asks TickDue, in the browser).
#define SDL_MAIN_HANDLED  // the game keeps its own plain main()
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/drawing/back_screen.h"
#include "platform/host.h"
#include "platform/input/controllers.h"
#include "platform/input/keys.h"
#include "platform/input/player_input.h"
#include "platform/lifetime/display_loss.h"
#include "platform/lifetime/termination.h"
#include "platform/log/log.h"
#include "platform/settings/settings.h"
#include "platform/window/frame_pacer.h"
#include "platform/window/held_wait.h"
#include "platform/window/own_download.h"
#include "platform/window/player_choices.h"
#include "platform/window/present_log.h"
#include "platform/window/screenshots.h"
#include "platform/window/wait_until.h"
#include "platform/window/window_icon.h"
#include "platform/window/window_modes.h"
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
    SetWindowIcon(window_);
    modes_.SizeBeforeShowing(window_);
    if (!ShowWindowWithin(window_, kShowWindowLimit, why)) return false;
    presenter_ = std::make_unique<WindowPresenter>(window_);
    // Only now: making an OpenGL renderer replaces the window's X window
    // with a new one, and the old one's destruction is SDL's own.
    WatchForDestruction(window_);
    LogLine(std::string("video driver: ") + SDL_GetCurrentVideoDriver() + "; " + presenter_->description());
    modes_.AfterShowing(*presenter_);
    std::vector<std::string> key_problems;
    input_ = PlayerInput(BindKeys(CurrentSettings().keys, key_problems));
    for (const std::string& problem : key_problems) LogLine("settings: [keys] " + problem);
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
    if (modes_.FollowAfterAsking()) repaint_ = true;
    if (!closed_ && !Active() && !driven_ && !WindowDestroyedElsewhere()) WhileInactive(hold);
    if (!closed_ && WindowDestroyedElsewhere()) {
      LogError("the game's window was destroyed by another program; the game ends");
      closed_ = true;
    }

    input_.TakeHeld(keys);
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
    if (modes_.FollowPage()) repaint_ = true;
    if (closed_ || WindowDestroyedElsewhere()) return true;
    if (!Active()) {
      StartHold(hold);
      RefreshHeldPicture();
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

  void Present(const PixelBuffer& screen, const ScreenDamage& changed) override {
    const auto deadline = pacer_.NextDeadline(FramePacer::Clock::now());
    if (const auto skipped = pacer_.TakeSkipped(); log_flips_ && skipped.count() > 0)
      LogLine("pacer restarted: skipped " + std::to_string(skipped.count()) + " us");
    // Nothing is drawn for a window another program has destroyed.
    const auto now = FramePacer::Clock::now();
    const bool show =
        (!changed.empty() || repaint_ || choices_.ShownPictureChanged(now)) && !WindowDestroyedElsewhere();
    if (show && presenter_) {
      const PixelBuffer& shown = choices_.Compose(screen, now);
      // Only what changed goes again while the window holds this back
      // screen as the last upload left it; an overlay's picture goes whole.
      const bool back_screen_shown = &shown == &screen;
      presenter_->Upload(shown, repaint_, back_screen_shown && uploaded_back_screen_ ? &changed : nullptr);
      uploaded_back_screen_ = back_screen_shown;
    } else if (!changed.empty()) {
      uploaded_back_screen_ = false;  // changes the window never took
    }
    last_screen_ = &screen;
    if (screenshot_asked_) screenshots_.Take(screen);
    screenshot_asked_ = false;
    if (first_flip_of_tick_) key_reads_.RecordCost(FramePacer::Clock::now() - read_at_);
    first_flip_of_tick_ = false;
    // A flip with nothing to show keeps its refresh in the schedule without
    // sleeping until it: the next wait (the next tick's key read, or a flip
    // that shows) is for a later refresh, so the pace stays the same.
    if (show) WaitUntil(deadline);
    if (show && presenter_ && !WindowDestroyedElsewhere()) {
      presenter_->Show();
      repaint_ = false;
      // With PELLATINE_LOG_PRESENTS set, each frame shown, when, and a digest
      // of it, for measuring how soon a key shows.
      if (log_presents_) LogLine(PresentLine(screen, FramePacer::Clock::now()));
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

  void SetVolumeOutput(std::function<void(int, bool)> apply) override {
    choices_ = PlayerChoices(std::move(apply), PausedSign(CurrentSettings().language));
    choices_.ApplyVolume();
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
  bool Active() const { return focused_ && !minimised_ && !choices_.paused(); }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        DoPlayerAction(input_.Handle(event.key));
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        repaint_ = true;  // the renderer's textures lost what they held
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        // The controller's Back button pauses, as the pause key does.
        if (event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) DoPlayerAction(PlayerAction::kPause);
        controllers_.Handle(event);
        break;
      default:
        controllers_.Handle(event);
        break;
    }
  }

  void HandleWindowEvent(const SDL_WindowEvent& window) {
    if (modes_.Follow(window)) repaint_ = true;
    switch (window.event) {
      case SDL_WINDOWEVENT_CLOSE:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        // The browser's download panel for F12's screenshot is not the
        // player leaving: the game goes on.
        focused_ = FocusLostToOwnDownload();
        input_.ReleaseAll();  // keys released elsewhere never report back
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

  // The player's own keys (see player_keys.h): the game never sees them.
  void DoPlayerAction(PlayerAction action) {
    switch (action) {
      case PlayerAction::kScreenshot:
        screenshot_asked_ = true;
        return;
      case PlayerAction::kFullScreen:
        modes_.ToggleFullScreen();
        break;
      case PlayerAction::kWindowSize:
        modes_.StepWindowSize();
        break;
      default:
        // The pause, the volume and mute are the player's choices'.
        if (!choices_.Do(action, FramePacer::Clock::now())) return;
        resumed_by_player_ = action == PlayerAction::kPause && !choices_.paused();
        break;
    }
    repaint_ = true;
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
      // The volume shown while paused goes after its moment.
      const auto now = FramePacer::Clock::now();
      if (SDL_WaitEventTimeout(&event, choices_.VolumeShown(now) ? static_cast<int>(kHeldLook.count()) : wait_ms))
        Handle(event);
      RefreshHeldPicture();
    }
    EndHold(hold);
  }

  void StartHold(const HoldHooks& hold) {
    if (holding_) return;
    holding_ = true;
    if (hold.on_hold) hold.on_hold();
    LogLine(choices_.paused() ? "paused by the player: holding the game" : "window inactive: holding the game");
    if (choices_.paused()) ShowHeldPicture();
  }

  // Paused, the window stays in view: its picture shows the paused sign (and
  // the volume as it changes), drawn again when the window lost it.
  void RefreshHeldPicture() {
    if (choices_.paused() && (repaint_ || choices_.ShownPictureChanged(FramePacer::Clock::now()))) ShowHeldPicture();
  }

  void ShowHeldPicture() {
    if (!presenter_ || !last_screen_ || WindowDestroyedElsewhere()) return;
    presenter_->Upload(choices_.Compose(*last_screen_, FramePacer::Clock::now()), true);
    presenter_->Show();
    uploaded_back_screen_ = false;
  }

  void EndHold(const HoldHooks& hold) {
    holding_ = false;
    if (hold.on_resume) hold.on_resume();
    pacer_.Restart();
    repaint_ = true;
    LogLine(closed_                    ? "window closed while inactive"
            : TerminationSignal() != 0 ? "asked to end while inactive"
            : resumed_by_player_       ? "the player goes on"
                                       : "window active again");
    resumed_by_player_ = false;
  }

  // How often a game held without blocking (in the browser) looks at the
  // events queued meanwhile, and a held game while the volume shows.
  static constexpr std::chrono::milliseconds kHeldLook{100};

  // Sees each event as it is queued (in the browser, from the page's own
  // event handlers, between calls).
  static int HoldAtOnce(void* host, SDL_Event* event) {
    if (event->type != SDL_WINDOWEVENT) return 0;
    const Uint8 what = event->window.event;
    const bool own_download = what == SDL_WINDOWEVENT_FOCUS_LOST && FocusLostToOwnDownload();
    if (!own_download &&
        (what == SDL_WINDOWEVENT_FOCUS_LOST || what == SDL_WINDOWEVENT_HIDDEN || what == SDL_WINDOWEVENT_MINIMIZED)) {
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
  WindowModes modes_;
  bool video_started_ = false;
  bool closed_ = false;
  bool focused_ = true;  // until the window manager says otherwise
  bool minimised_ = false;
  bool repaint_ = true;
  PlayerInput input_;
  PlayerChoices choices_{nullptr, PausedSign(TextLanguage::kJapanese)};
  const PixelBuffer* last_screen_ = nullptr;  // the back screen, once presented
  bool uploaded_back_screen_ = false;         // the last upload was the back screen itself
  bool resumed_by_player_ = false;            // the last hold ended by the pause key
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
