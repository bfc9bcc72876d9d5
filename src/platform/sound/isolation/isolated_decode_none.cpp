// Decoding where no child process can be used (the browser): each sound is
// decoded in the game's own process when it is asked for. The caps on file
// size, declared and decoded length still hold and the framing is checked
// first, but nothing stops a hang, and a crash in the decoding libraries is
// not contained (the page's own sandbox holds whatever such a fault could
// do).
#include "platform/sound/isolation/isolated_decode.h"

DecodeStatus DecodeIsolated(const DecodeRequest& request, std::vector<std::uint8_t>& pcm) {
  return DecodeToVector(request.decode, request.file, request.format, pcm);
}
