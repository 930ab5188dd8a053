// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Named shared-memory blocks between the programs of one user on one display. The names live in a
// folder of the user's own, one per display ("/dev/shm/corvane-<uid>/display1/" for DISPLAY ":1",
// folders of mode 0700), so other users of the machine neither see nor can create them, and the
// programs of another display (another session) have names of their own; blocks are created
// exclusively with owner-only access (0600), and a block that is not ours or has another mode is
// refused on open.
//
// The creator owns a block until it releases it: the name is then gone at once, while mappings
// already made stay valid. Blocks this program created and still holds are released when it ends
// by returning from main, calling exit, or on an ending signal (see installterminationhandlers); a
// program killed outright leaves them behind.
#include <cstdint>

// One block mapped into this program: the view of the whole block, its size, and the open handle.
struct sharedblock {
    unsigned char* view = nullptr; // writable; null for a block of size 0
    uint32_t size = 0;             // the block's real size in bytes, whatever was announced
    int handle = -1;               // -1 when nothing is open
};

enum class sharedresult {
    ok,
    exists,  // create: a block of that name is there already (ours, or a stale one)
    missing, // open: no block of that name
    refused, // open: the block is not ours, not 0600, or not a plain block; or the name is bad
    failed,  // the system refused (out of memory or handles); reported on standard error
};

// Names are plain words (letters, digits, '-', '_', '.', at most 200 characters, no '/').

// Creates a block of size bytes filled with zeros and maps all of it writable. A peer of the same
// user can shrink the file under the view, and a store past its new end is then a SIGBUS: the link
// writes its blocks with writesharedblock instead.
sharedresult createsharedblock(const char* name, uint32_t size, sharedblock& block);
// Creates a block holding the size bytes at bytes, written through its descriptor and never
// mapped, so nothing a peer does to the file can fault this program. Nothing stays open: the
// creator holds the block by its name until releasesharedname.
sharedresult writesharedblock(const char* name, const void* bytes, uint32_t size);
// Opens a block another program created and maps all of it writable; block.size is its real size.
// The view is only as good as the creator's word: touching it past the end of a block its creator
// shrank since is a SIGBUS, so a receiver that copies a peer's block uses readsharedblock.
sharedresult opensharedblock(const char* name, sharedblock& block);
// Copies the first min(real size, capacity) bytes of a block another program created into into,
// never faulting whatever the creator does to the block meanwhile. size is the block's real size
// (bytes past capacity included), or the bytes read when the block shrank during the copy.
sharedresult readsharedblock(const char* name, void* into, uint32_t capacity, uint32_t& size);
// Unmaps and closes a block opened or created here; the name stays (for the creator, until released).
void closesharedblock(sharedblock& block);
// The creator's release: closes the block and removes its name. Harmless on a closed block.
void releasesharedblock(const char* name, sharedblock& block);
// The release of a block made by writesharedblock: removes its name.
void releasesharedname(const char* name);

// The folder the names live in now, e.g. "/dev/shm/corvane-1000/display1".
const char* sharedblockfolder();
// How many blocks this program created and has not released.
int heldsharedblocks();
