// ALSA's own error messages. Where there is no sound card, ALSA prints
// several "ALSA lib ..." lines on stderr while SDL looks for a device,
// burying the game's own "No sound: ..." line; they go to the log instead.
#pragma once

// Sends ALSA's error messages to the game's log, if this system's SDL can
// reach ALSA at all; harmless to call again. Call before audio starts.
void SendAlsaMessagesToLog();
