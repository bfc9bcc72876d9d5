// What a second copy does for the player before it leaves: where there is
// no terminal to read its one line (a Windows program started from
// Explorer), it brings the running copy's window to the front instead, so a
// second double-click is not met with nothing.
#pragma once

// Raises the running copy's window, where the system lets this process;
// does nothing elsewhere. Never starts anything, never waits.
void ShowRunningCopy();
