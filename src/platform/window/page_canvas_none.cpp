// Where the game has a window of its own there is no page canvas.
#include "platform/window/page_canvas.h"

bool UploadToPageCanvas(const PixelBuffer&, bool) { return false; }

void ShowOnPageCanvas() {}
