// On the desktop a screenshot is written to a folder: no download, and a
// focus loss is always the player's.
#include "platform/window/own_download.h"

bool FocusLostToOwnDownload() { return false; }
