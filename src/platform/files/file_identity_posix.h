// The identity of an open file on the POSIX homes (Linux, the browser's
// file system), from its fstat and what else the home's system keeps.
#pragma once

#include <sys/stat.h>

#include "platform/files/file_identity.h"

// `info` is the fstat of the open file `fd`.
FileIdentity IdentityOfOpenFile(int fd, const struct stat& info);

// What `info` alone says: device, inode, size, and the two times in ns.
FileIdentity IdentityFromStat(const struct stat& info);
