// On POSIX systems: descriptors 0 to 2, each closed one opened on /dev/null
// (open takes the lowest free descriptor, so in order each lands on its own).
#include "platform/files/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

bool KeepStandardStreamsTaken() {
  bool output_was_closed = false;
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == 1) output_was_closed = true;
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
  return output_was_closed;
}
