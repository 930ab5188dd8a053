// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/sim/blockstore.h"

#include <cstdio>
#include <cstdlib>
#include <new>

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
// A block is aligned to its own size, so an object's block is found from its address.
constexpr std::size_t blockbytes = 32768;
constexpr std::size_t headerbytes = 64;
// Empty blocks kept for reuse beyond this many are returned to the system.
constexpr std::size_t keptblocks = 64;
} // namespace

struct blockstoreclass::blockheader {
    uint32_t carved; // slots handed out since the block was (re)started, in order
    uint32_t live;   // of those, not yet given back
};

blockstoreclass::blockstoreclass(std::size_t objectbytes)
    : slotbytes((objectbytes + 63) / 64 * 64),
      slotsperblock(static_cast<uint32_t>((blockbytes - headerbytes) / ((objectbytes + 63) / 64 * 64))) {
    static_assert(sizeof(blockheader) <= headerbytes);
    if (slotsperblock < 4) {
        std::fprintf(stderr, "blockstoreclass: objects of %zu bytes are too large for a block\n",
                     objectbytes);
        std::abort();
    }
}

void* blockstoreclass::allocate(std::size_t size) {
    if (size > slotbytes)
        return ::operator new(size);
    std::lock_guard<std::mutex> lock(guard);
    if (!current || current->carved == slotsperblock)
        current = freshblock();
    char* slot = reinterpret_cast<char*>(current) + headerbytes + current->carved * slotbytes;
    ++current->carved;
    ++current->live;
    ASAN_UNPOISON_MEMORY_REGION(slot, slotbytes);
    return slot;
}

void blockstoreclass::release(void* object, std::size_t size) noexcept {
    if (!object)
        return;
    if (size > slotbytes) {
        ::operator delete(object);
        return;
    }
    std::lock_guard<std::mutex> lock(guard);
    auto* block =
        reinterpret_cast<blockheader*>(reinterpret_cast<uintptr_t>(object) & ~uintptr_t{blockbytes - 1});
    if (block->live == 0) {
        std::fprintf(stderr, "blockstoreclass: an object was given back twice\n");
        std::abort();
    }
    // The sanitizer build reports any use of an object after it is gone.
    ASAN_POISON_MEMORY_REGION(object, slotbytes);
    if (--block->live != 0)
        return;
    if (block == current) {
        // Start the current block afresh, so new objects follow on from its beginning.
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

blockstoreclass::blockheader* blockstoreclass::freshblock() {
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
