// The whole interface the game sees of its platform: window, back screen,
// images, text, keyboard, random numbers and sound, as plain operations.
//
// The game calls nothing else and never sees SDL. Handles are small integers;
// -1 marks a file that failed to load and is accepted (and ignored) by every
// operation. Texts are Shift_JIS byte strings.
#pragma once

#include <cstdint>

// Reads the game's command line (--help, --version, --replay RECORDING,
// --no-record) before anything starts. -1 when the game should go on;
// otherwise the exit code to end with at once, having printed what was
// asked for (or the usage, on standard error, after a mistake).
int ReadCommandLine(int argc, char** argv);

// Ends a tick: `state_checksum` sums up the game state the tick left. The
// play's recording keeps it every 30 ticks with the back screen's, and a
// recording played back is checked against it.
void EndTick(std::uint32_t state_checksum);

// Windowed (nonzero) or full screen. Called before InitPlatform.
void ChangeWindowMode(int windowed);

// Creates and shows the window and readies drawing, text, sound, keyboard and
// random numbers. On failure (no display, another copy already running) the
// platform reports the window as closed, so the first ProcessMessages
// returns -1. Returns 0 on success, -1 on failure.
int InitPlatform();

// Shuts everything down: window, audio, images, the instance lock.
void ShutdownPlatform();

// The exit code the game ends with once shut down: 0, or 3 (as
// pellatine-replay) when a recording played back differed from it.
int ExitCode();

// Runs `tick` until it returns false, then `after_last`. On the desktop a
// plain loop, whose flips wait for the 60 Hz clock. In the browser, whose
// only thread must never block, each tick from a timer set for when it is
// due (none while the page is hidden or without focus): this then returns
// before the first tick, and the page runs on.
void RunTicks(bool (*tick)(), void (*after_last)());

// Directs drawing to the off-screen back screen that only Flip shows.
inline constexpr int kDrawTargetBackScreen = -2;
void SetDrawTarget(int target);

void ShowMouseCursor(int shown);
void SetWindowCaption(const char* text);

// Handles pending window events. 0 while the game should go on; -1 once the
// window has been closed, and on every later call. While the window is
// inactive or minimised it waits (sleeping, sounds paused) until it is active
// again or closed.
int ProcessMessages();

// Fills the whole back screen with black.
void ClearDrawTarget();

// Shows the back screen in the window and waits for the next vertical blank
// of a steady 60 Hz clock. The back screen keeps its contents.
void Flip();

// Loading. Paths are the game's own: relative to the working directory, with
// backslashes. Both return -1 (and log the absolute path) on failure.
int LoadImage(const char* path);
int LoadSound(const char* path, int playback_buffers);

// Draws an image unscaled with its top-left pixel at (x, y), clipped to the
// back screen. With `transparent` set, exactly black pixels are skipped (and
// 32-bit images with alpha are blended by it). Returns -1 for a bad handle.
int DrawImage(int x, int y, int image, int transparent);

// Opens, decodes, draws (as DrawImage) and releases the file on every call.
int DrawImageFile(int x, int y, const char* path, int transparent);

// An opaque colour in the back screen's pixel format.
std::uint32_t Colour(int red, int green, int blue);

// One line of Shift_JIS text in the 16-pixel font, top-left of the first
// cell at (x, y); only glyph pixels are written. The edge colour has no
// effect with this font.
int DrawText(int x, int y, const char* text, std::uint32_t colour, std::uint32_t edge_colour);

// printf-style formatting into a 2048-byte buffer, then drawn as DrawText.
int DrawFormattedText(int x, int y, std::uint32_t colour, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;

// DirectInput scan codes of the keys the game reads.
inline constexpr int kKeyEnter = 0x1C;
inline constexpr int kKeySpace = 0x39;
inline constexpr int kKeyKeypadEnter = 0x9C;
inline constexpr int kKeyLeft = 0xCB;
inline constexpr int kKeyRight = 0xCD;

// 1 while the key (a DirectInput scan code) is down, 0 otherwise, as of the
// last ProcessMessages. Keypad Enter counts as Enter too.
int KeyHeld(int scan_code);

// A uniformly distributed integer from 0 to `maximum` inclusive.
int Random(int maximum);

inline constexpr int kPlayOnce = 1;
inline constexpr int kPlayLoop = 3;

// Plays a sound in the background (once or looped), from its first sample
// when `from_start` is set. Each request takes the handle's next playback
// buffer in turn. Returns -1 for a bad handle.
int PlaySound(int sound, int mode, int from_start);

// Stops every playing copy of the sound.
int StopSound(int sound);
