// Whether a focus loss is the browser's answer to a download the game itself
// started (F12's screenshot): Firefox opens its download panel then, which
// takes the focus from the page. The game goes on through it; keys held are
// let go all the same, since their release goes to the panel.
#pragma once

bool FocusLostToOwnDownload();
