// The arithmetic of the window's whole-number scale.
#include "platform/window/window_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// Xft.dpi at which the desktop is at 1:1.
constexpr double kBaseDpi = 96.0;

// Scales beyond this are taken for bad input: no desktop states them.
constexpr double kLargestScale = 16.0;

double PositiveNumber(const std::string& text) {
  if (text.empty()) return 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  while (end && (*end == ' ' || *end == '\t' || *end == '\r')) ++end;
  // The whole text must be the number: "192" passes, while "192x" leaves `end` on the x and gives
  // 0. Overflow to infinity and NaN give 0 as well.
  if (!end || *end != '\0' || !std::isfinite(value) || value <= 0) return 0;
  return value;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

double ScaleFromXResources(const std::string& resources) {
  std::istringstream lines(resources);
  std::string line;
  double scale = 0;
  while (std::getline(lines, line)) {
    const auto colon = line.find(':');
    // The name must match exactly once its blanks are cut, so wildcard entries such as `*dpi` are
    // passed over.
    if (colon == std::string::npos || Trimmed(line.substr(0, colon)) != "Xft.dpi") continue;
    // The last of several entries wins, as in the resource database.
    scale = PositiveNumber(Trimmed(line.substr(colon + 1))) / kBaseDpi;
  }
  // Too large a scale is dropped, not lowered: 1536 / 96 = 16 stands, 1632 / 96 = 17 gives 0.
  return scale <= kLargestScale ? scale : 0;
}

double ScaleFromGdkScale(const char* value) {
  if (!value) return 0;
  const double scale = PositiveNumber(Trimmed(value));
  return scale == std::floor(scale) && scale <= kLargestScale ? scale : 0;
}

int WholeScale(double desktop_scale) {
  // Catches the 0 that stands for no scale found, and NaN, which must not reach the cast to int.
  if (!std::isfinite(desktop_scale) || desktop_scale < 1) return 1;
  return static_cast<int>(std::floor(std::min(desktop_scale, kLargestScale) + 0.5));
}

int LargestFittingScale(const WindowRoom& room, int picture_width, int picture_height) {
  if (picture_width <= 0 || picture_height <= 0) return 1;
  const int width = room.usable_width - room.frame_left - room.frame_right;
  const int height = room.usable_height - room.frame_top - room.frame_bottom;
  // Division rounds down, so the tighter side decides: 1920 x 1010 left for 640 x 480 gives min(3,
  // 2) = 2.
  return std::max(1, std::min(width / picture_width, height / picture_height));
}

// A `current` already above `largest` also goes back to 1.
int NextWindowScale(int current, int largest) { return current + 1 <= largest ? current + 1 : 1; }
