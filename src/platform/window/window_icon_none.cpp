// Where the program file carries its icon (Windows) or the page shows its
// own (the browser): nothing to set on the window.
#include "platform/window/window_icon.h"

void SetWindowIcon(SDL_Window*) {}
