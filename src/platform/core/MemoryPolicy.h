#pragma once
// What the game's heap does with memory it has freed.

namespace cr {

// Freed heap memory stays with the game for its next use instead of going back to the system:
// a scene loaded after a larger one was freed reuses those pages rather than faulting them in
// again, so a load costs the same whatever came before it. The heap keeps its high-water mark
// until the game exits. Called once, at start, before anything large is made.
void keepFreedMemory();

}  // namespace cr
