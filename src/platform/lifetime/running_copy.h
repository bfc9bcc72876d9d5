// What a second copy does for the player before it leaves: besides its one
// line, which no one reads when it was started from a menu or Explorer, it
// brings the running copy's window to the front, so a second launch is not
// met with nothing.
#pragma once

// Raises the running copy's window, where the system lets this process;
// does nothing elsewhere. Never starts anything, never waits.
void ShowRunningCopy();
