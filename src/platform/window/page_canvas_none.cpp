// Where the game has a window of its own there is no page canvas.
#include "platform/window/page_canvas.h"

bool UploadToPageCanvas(const PixelBuffer&, bool, const ScreenDamage*) { return false; }

void ShowOnPageCanvas(const ScreenFit&, int, int) {}

bool PageOwnsFullScreen() { return false; }

bool PageShowsFullScreen() { return false; }

void PageSize(int& width, int& height) { width = height = 0; }
