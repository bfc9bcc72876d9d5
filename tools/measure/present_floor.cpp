// The floor the game's running cost is measured against: a bare program that
// shows a 640 x 480 picture in a window 60 times a second, the way the game
// does (copied into the window's own surface, framebuffer acceleration off),
// and does nothing else: no game, no sound, no drawing beyond the copy.
// It runs until its window is closed or it is asked to end.
//
// Usage: pellatine-present-floor <picture .bmp>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <picture .bmp>\n", argv[0]);
    return 2;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no display: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("present floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, SDL_WINDOW_SHOWN);
  SDL_Surface* loaded = window ? SDL_LoadBMP(argv[1]) : nullptr;
  // The picture in the game's own pixel format, so each frame is one copy.
  SDL_Surface* picture = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0) : nullptr;
  if (!picture) {
    std::fprintf(stderr, "no window or picture: %s\n", SDL_GetError());
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::microseconds(16667);
  auto deadline = Clock::now();
  for (bool running = true; running;) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) running = running && event.type != SDL_QUIT;
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    if (screen && screen->format->format == picture->format->format && screen->w >= 640 && screen->h >= 480) {
      for (int y = 0; y < 480; ++y) {
        std::memcpy(static_cast<char*>(screen->pixels) + y * screen->pitch,
                    static_cast<const char*>(picture->pixels) + y * picture->pitch, 640 * 4);
      }
    } else if (screen) {
      SDL_BlitSurface(picture, nullptr, screen, nullptr);
    }
    SDL_UpdateWindowSurface(window);
    deadline += period;
    std::this_thread::sleep_until(deadline);
  }
  SDL_FreeSurface(picture);
  SDL_FreeSurface(loaded);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
