// Ends with a live thread whose malloc'd thread-local block starts 16 bytes into a page: the
// place where the sanitizer runtime can take the allocator's chunk header for an old glibc
// header and give the leak checker a garbage range. The run must still exit cleanly, and the
// memory that only that block points to must not be reported as leaked.
// Prints "parked" once such a thread waits; exits 2 when none could be placed.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

namespace {

using BlockFn = std::uintptr_t (*)();
using HoldFn = void (*)();

// A block at this offset is read as one with a header in front of it.
constexpr std::uintptr_t kMisreadOffset = 16;
constexpr int kTries = 4096;

// In a fresh thread: `pads` allocations of the block's size move the next free chunk on, then
// the block is made. A thread whose block landed on the offset never returns.
bool tryOnce(BlockFn block, HoldFn hold, int pads) {
    std::promise<bool> landed;
    std::future<bool> answer = landed.get_future();
    // The thread owns the promise, so nothing it touches goes away while it answers.
    std::thread([block, hold, pads, landed = std::move(landed)]() mutable {
        std::vector<void*> kept;
        for (int i = 0; i < pads; ++i) {
            kept.push_back(std::malloc(24));
        }
        const bool hit = block() % 4096 == kMisreadOffset;
        for (void* p : kept) {
            std::free(p);
        }
        if (hit) {
            hold();
        }
        landed.set_value(hit);
        while (hit) {
            pause();  // parked until the process ends
        }
    }).detach();
    return answer.get();
}

}  // namespace

int main() {
    void* library = dlopen(CR_THREAD_LOCAL_BLOCK_LIBRARY, RTLD_NOW);
    if (library == nullptr) {
        std::fprintf(stderr, "cannot load the block library: %s\n", dlerror());
        return 1;
    }
    auto block = reinterpret_cast<BlockFn>(dlsym(library, "crThreadLocalBlock"));
    auto hold = reinterpret_cast<HoldFn>(dlsym(library, "crHoldInThreadLocalBlock"));
    if (block == nullptr || hold == nullptr) {
        std::fprintf(stderr, "the block library lacks its functions\n");
        return 1;
    }
    for (int i = 0; i < kTries; ++i) {
        if (tryOnce(block, hold, i % 256)) {
            std::printf("parked after %d threads\n", i + 1);
            return 0;
        }
    }
    std::fprintf(stderr, "no block landed on the offset in %d threads\n", kTries);
    return 2;
}
