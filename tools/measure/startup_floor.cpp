// The floor the game's start-up is measured against: the least a program
// must do before the title is on screen, done serially in one process.
// It opens the window the way the game does, decodes the title jingle with
// libvorbisfile alone, draws the background once and presents it, then
// prints the monotonic time of that present and the time of each step.
//
// Usage: pellatine-startup-floor <title jingle .ogg> <background .bmp>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "measure/decode_with_vorbisfile.h"

namespace {

long long MicrosecondsNow() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <title jingle .ogg> <background .bmp>\n", argv[0]);
    return 2;
  }
  const long long start = MicrosecondsNow();
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no display: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, SDL_WINDOW_SHOWN);
  SDL_Surface* screen = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!screen) {
    std::fprintf(stderr, "no window: %s\n", SDL_GetError());
    return 1;
  }
  const long long window_done = MicrosecondsNow();

  const std::size_t pcm_bytes = DecodeWithVorbisfile(argv[1]).size();
  const long long decode_done = MicrosecondsNow();

  SDL_Surface* background = SDL_LoadBMP(argv[2]);
  if (!background || pcm_bytes == 0) {
    std::fprintf(stderr, "could not read the jingle or the background\n");
    return 1;
  }
  SDL_BlitSurface(background, nullptr, screen, nullptr);
  SDL_UpdateWindowSurface(window);
  const long long present_done = MicrosecondsNow();

  std::printf("window_us %lld\ndecode_us %lld\ndraw_us %lld\npresent_monotonic_us %lld\n", window_done - start,
              decode_done - window_done, present_done - decode_done, present_done);
  std::fflush(stdout);
  SDL_FreeSurface(background);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
