// For a frame loop the browser drives (window/tick_driver_web.cpp): whether
// the game's next tick is due now, and when to ask again. Asking handles the
// window's pending events, holds the game (sounds paused) while the window
// is inactive, and lets it go on, on a fresh clock, once it is active again;
// none of it waits.
#pragma once

// True when the next tick should run now (also once the window has been
// closed, so that the tick ends the game).
bool TickDue();

// How many milliseconds from now TickDue is worth asking again.
int MillisecondsUntilTickDue();
