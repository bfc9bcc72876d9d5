// Where the game has a sound device of its own there is no page audio.
#include "platform/sound/page_audio.h"

void StopPageAudio() {}

void StartPageAudio() {}
