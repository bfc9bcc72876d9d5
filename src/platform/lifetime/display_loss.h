// When the connection to the display is lost (the X server ends or is
// killed), Xlib's own handler calls exit(): static destructors then ask the
// dead connection to destroy the window and spin for ever. Instead the game
// logs the loss and ends at once, without any clean-up that could wait on
// the display; the system lets go of the lock, the sound device and memory.
#pragma once

// The exit status of a game whose display went away.
inline constexpr int kExitDisplayLost = 1;

// Call once the video driver named `video_driver` is started.
void EndAtOnceOnDisplayLoss(const char* video_driver);
