// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Room for many objects of one size that are made and given up at a high rate, about in the order
// they were made, and walked in that order: shots, shield ripples. Carving them one after another
// out of large blocks keeps a walk over them moving forward through memory instead of jumping
// between scattered allocations. A block is reused once its last object is gone. Any thread may
// use a store.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class blockstoreclass {
  public:
    // For objects of up to objectbytes (at most a few kilobytes).
    explicit blockstoreclass(std::size_t objectbytes);
    blockstoreclass(const blockstoreclass&) = delete;
    blockstoreclass& operator=(const blockstoreclass&) = delete;

    // Room for one object of size bytes; anything larger than the store's objects goes to the heap.
    void* allocate(std::size_t size);
    // Gives back the room of allocate(size).
    void release(void* object, std::size_t size) noexcept;

  private:
    struct blockheader;
    blockheader* freshblock();

    std::size_t slotbytes; // objectbytes rounded up to whole cache lines
    uint32_t slotsperblock;
    std::mutex guard;
    blockheader* current = nullptr;  // where the next object is carved
    std::vector<blockheader*> spare; // empty blocks, the last emptied at the back
};

// Makes a class's objects live in a block store of their own: the class derives from
// blockstoredclass<itself>.
template <class object> class blockstoredclass {
  public:
    static void* operator new(std::size_t size) { return store().allocate(size); }
    static void operator delete(void* room, std::size_t size) noexcept { store().release(room, size); }

  private:
    // Never destroyed: objects may be given up by worlds that outlive every other static object.
    static blockstoreclass& store() {
        static blockstoreclass* const kept = new blockstoreclass(sizeof(object));
        return *kept;
    }
};
