// Systems without ALSA (Windows, the browser): nothing to quiet.
#include "platform/sound/alsa_messages.h"

void SendAlsaMessagesToLog() {}
