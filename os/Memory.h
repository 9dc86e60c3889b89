// How the process's allocator treats freed memory.
#pragma once

namespace os {

// Keeps memory that the program frees for its next allocations, in place of giving it back to
// the system at once: a program that drops and rebuilds large structures over and over (an
// editor that opens one large file after another) then finds its pages ready, instead of
// having each one mapped afresh, at a fault per page, on every round. The cost is that the
// process stays at the size of its largest moment. Call it once, at start-up, before
// anything large is allocated.
void KeepFreedMemoryForReuse();

}  // namespace os
