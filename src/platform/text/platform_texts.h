// The platform's own texts: drawn over the shown picture, never into the
// back screen, as Shift_JIS bytes like the game's (scenes/texts.h), and
// translated through the same catalogue.
#pragma once

// "一時停止": the sign over a game the player has paused.
inline constexpr char kPausedSign[] = "\x88\xEA\x8E\x9E\x92\xE2\x8E\x7E";
