// When the connection to the display is lost (the X server ends or is
// killed), Xlib's own handler calls exit(): static destructors then ask the
// dead connection to destroy the window and spin for ever. Instead the game
// logs the loss and ends at once, without any clean-up that could wait on
// the display; the system lets go of the lock, the sound device and memory.
//
// The display may also stay while the game's window goes: another program
// destroys it (`xdotool windowclose`). Xlib's default answer to the errors
// that follow is exit(1), unlogged; instead they are noted, and the game
// ends at its next tick as when its window is closed, with a log line.
#pragma once

// The exit status of a game whose display went away.
inline constexpr int kExitDisplayLost = 1;

// Call once the video driver named `video_driver` is started.
void EndAtOnceOnDisplayLoss(const char* video_driver);

struct SDL_Window;

// Call with the game's window once it is shown, and with nullptr before it
// is destroyed: the display's word that this window is gone is then looked
// for whenever the question below is asked.
void WatchForDestruction(SDL_Window* window);

// True once the display has said the game's window no longer exists: an
// error about it, or the notice of its destruction, already arrived.
bool WindowDestroyedElsewhere();

// Call after the window is let go and before the video driver stops: once
// the window was destroyed elsewhere, waits for the display's answers to
// the clean-up's requests while they are still let go (SDL puts Xlib's own
// handler back before its last wait, and that handler ends the game).
void SettleAfterWindowDestroyedElsewhere();
