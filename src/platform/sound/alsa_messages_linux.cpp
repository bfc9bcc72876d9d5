// ALSA's messages to the log, on Linux. SDL loads libasound itself, so the
// game does not link it: it opens the same shared library (one copy per
// process) and sets its error handler there, then keeps it open so the
// handler stays set for SDL's calls.
#include "platform/sound/alsa_messages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/log/log.h"

namespace {

// snd_lib_error_handler_t and snd_lib_error_set_handler, from alsa/error.h.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetErrorHandler = int (*)(ErrorHandler handler);

void LogAlsaMessage(const char* file, int line, const char* function, int, const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  LogLine(std::string("ALSA: ") + (file ? file : "?") + ":" + std::to_string(line) + " (" +
          (function ? function : "?") + ") " + text);
}

}  // namespace

void SendAlsaMessagesToLog() {
  static void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;  // no ALSA here: nothing will print its lines either
  const auto set_handler = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set_handler) set_handler(&LogAlsaMessage);
}
