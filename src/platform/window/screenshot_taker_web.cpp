// In the browser there is no pictures folder to save into: F12 says so in
// the log (the browser's console) and the game goes on.
#include "platform/log/log.h"
#include "platform/window/screenshots.h"

ScreenshotTaker::~ScreenshotTaker() = default;

void ScreenshotTaker::Take(const PixelBuffer&) { LogLine("screenshot not saved: the browser has no pictures folder"); }
