// A program started with its standard input, output or error closed would
// hand those descriptors to the first files it opens (the log as
// descriptor 2), and whatever it then prints for standard error would land
// inside them. So each closed one is first taken by the null device.
#pragma once

// Before anything is opened: fills each closed standard descriptor, and
// says whether standard output was one of them (so --help can fail as it
// would have, rather than print into the null device).
bool KeepStandardStreamsTaken();
