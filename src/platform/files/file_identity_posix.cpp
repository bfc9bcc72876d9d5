// A file's identity on Linux: fstat's device, inode, size, and modification
// and change times to the nanosecond; the file clock is CLOCK_REALTIME,
// which the kernel stamps files from (a coarse reading of it, up to a tick
// behind, well inside the timestamp step).
#include "platform/files/file_identity_posix.h"

FileIdentity IdentityOfOpenFile(int, const struct stat& info) { return IdentityFromStat(info); }
