#pragma once
// Where the shots live. Shots are fired and die at a high rate, about in the order they were
// fired, and every step walks them in that order; carving them one after another out of large
// blocks keeps a walk over the shots moving forward through memory instead of jumping between
// scattered allocations. A block is reused once its last shot is gone.
#include <cstddef>

class shotstoreclass {
  public:
    // Room for one shot of size bytes (anything larger than a block's slot goes to the heap).
    static void* allocate(std::size_t size);
    // Gives back the room of allocate(size).
    static void release(void* shot, std::size_t size) noexcept;
};
