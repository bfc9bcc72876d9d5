// Start-up, the frame loop and the scene dispatch.
#pragma once

// Brings up the platform in a window and loads the sounds and sprites into
// the handles of the game state. Nothing it does is checked: a failed load
// leaves -1 and the game runs on without that asset.
void StartUp();

// One tick: window messages, a cleared back screen, the current scene's
// routine, a flip, and the tick's end told to the platform (with a checksum
// of the game state, for the play's recording). Returns false once the window has been closed (the
// tick then does nothing).
bool RunTick();

// Runs the routine the scene code selects; codes without one do nothing.
void DispatchScene();

// Start-up, ticks until the window is closed, shutdown. Returns the exit
// code; in the browser, as soon as the ticks are under way (see RunTicks).
int RunGame();
