// The page's own audio output, where the game runs in a browser: SDL mixes
// into a ScriptProcessorNode of the page's audio context, which the browser
// keeps calling (and its audio threads keep running) for as long as the
// context runs, silent or not. Held, the game stops the context itself.
#pragma once

// Stops the page's audio context; its sound carries on from the same sample
// when it starts again. Nothing where there is no page (the desktop).
void StopPageAudio();
void StartPageAudio();
