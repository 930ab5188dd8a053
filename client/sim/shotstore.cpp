#include "client/sim/shotstore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "client/sim/projectile.h"

#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_ASAN 1
#endif
#endif
#ifdef CORVANE_ASAN
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace {
// A block is aligned to its own size, so a shot's block is found from its address.
constexpr std::size_t blockbytes = 32768;
constexpr std::size_t headerbytes = 64;
constexpr std::size_t slotbytes = (sizeof(projectileclass) + 63) / 64 * 64;
constexpr uint32_t slotsperblock = static_cast<uint32_t>((blockbytes - headerbytes) / slotbytes);
// Empty blocks kept for reuse beyond this many are returned to the system.
constexpr std::size_t keptblocks = 64;

struct blockheader {
    uint32_t carved; // slots handed out since the block was (re)started, in order
    uint32_t live;   // of those, not yet given back
};
static_assert(sizeof(blockheader) <= headerbytes);

class storeclass {
  public:
    void* allocate() {
        std::lock_guard<std::mutex> lock(guard);
        if (!current || current->carved == slotsperblock)
            current = freshblock();
        char* slot = reinterpret_cast<char*>(current) + headerbytes + current->carved * slotbytes;
        ++current->carved;
        ++current->live;
        ASAN_UNPOISON_MEMORY_REGION(slot, slotbytes);
        return slot;
    }

    void release(void* shot) {
        std::lock_guard<std::mutex> lock(guard);
        auto* block =
            reinterpret_cast<blockheader*>(reinterpret_cast<uintptr_t>(shot) & ~uintptr_t{blockbytes - 1});
        if (block->live == 0) {
            std::fprintf(stderr, "shotstoreclass: a shot was given back twice\n");
            std::abort();
        }
        // The sanitizer build reports any use of a shot after it is gone.
        ASAN_POISON_MEMORY_REGION(shot, slotbytes);
        if (--block->live != 0)
            return;
        if (block == current) {
            // Start the current block afresh, so new shots follow on from its beginning.
            current->carved = 0;
            return;
        }
        if (spare.size() < keptblocks) {
            spare.push_back(block);
        } else {
            ASAN_UNPOISON_MEMORY_REGION(block, blockbytes);
            std::free(block);
        }
    }

  private:
    blockheader* freshblock() {
        blockheader* block;
        if (!spare.empty()) {
            block = spare.back();
            spare.pop_back();
        } else {
            block = static_cast<blockheader*>(std::aligned_alloc(blockbytes, blockbytes));
            if (!block)
                throw std::bad_alloc();
            ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(block) + headerbytes, blockbytes - headerbytes);
        }
        block->carved = 0;
        block->live = 0;
        return block;
    }

    std::mutex guard;
    blockheader* current = nullptr;  // where the next shot is carved
    std::vector<blockheader*> spare; // empty blocks, the last emptied at the back
};

// Never destroyed: shots may be given back by worlds that outlive every other static object.
storeclass& store() {
    static storeclass* const s = new storeclass;
    return *s;
}
} // namespace

void* shotstoreclass::allocate(std::size_t size) {
    if (size > slotbytes)
        return ::operator new(size);
    return store().allocate();
}

void shotstoreclass::release(void* shot, std::size_t size) noexcept {
    if (!shot)
        return;
    if (size > slotbytes) {
        ::operator delete(shot);
        return;
    }
    store().release(shot);
}
