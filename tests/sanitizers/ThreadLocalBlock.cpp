// Loaded with dlopen by the exit probe: a library loaded late gets its thread-local block from
// malloc, one per thread, as the GL driver's libLLVM does.
#include <cstdint>
#include <cstdlib>

namespace {
struct Block {
    void* held = nullptr;
    char rest[16] = {};
};
thread_local Block block;
}  // namespace

extern "C" std::uintptr_t crThreadLocalBlock() {
    return reinterpret_cast<std::uintptr_t>(&block);
}

// Memory that only this thread's block points to: the leak check must find it there.
extern "C" void crHoldInThreadLocalBlock() {
    block.held = std::malloc(32);
}
