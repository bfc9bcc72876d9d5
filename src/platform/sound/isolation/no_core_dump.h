// A decoding child that crashes leaves no core dump behind, and no other
// process of the user's may read its memory.
#pragma once

// Called in the child, before it decodes: plain system calls only.
void ForbidCoreDumps();
