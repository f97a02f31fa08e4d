#include "text/linepool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#define POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
// Records link to each other in 6 bytes, which the leak checker cannot
// read as pointers: records on the heap are never reported as leaks, as
// those in the chunks never were.
#define UNWATCHED(p) __lsan_ignore_object(p)
#else
#define POISON(p, n) ((void)(p), (void)(n))
#define UNPOISON(p, n) ((void)(p), (void)(n))
#define UNWATCHED(p) ((void)(p))
#endif

constexpr size_t POOL_MAX = 512;   // larger records come from the heap
constexpr size_t CHUNK = 2 << 20;  // bytes mapped at a time: one huge page

// A released record, linked into the list for its size. Records lie at
// any byte address, so it is packed.
struct __attribute__((packed)) FreeSlot {
    FreeSlot* next;  // the next released record of the same size
};

static FreeSlot* freelists[POOL_MAX + 1];  // released records, by size
static int chunkcount = 0;                 // chunks mapped so far
static char* carve = nullptr;              // next unused byte of the newest chunk
static char* carveend = nullptr;           // end of the newest chunk
static size_t inuse = 0;                   // bytes of the records handed out

// The bytes a record of the asked size takes: room for the list link at least.
static size_t slotsize(size_t bytes) { return std::max(bytes, sizeof(FreeSlot)); }

static bool onheap(size_t bytes) { return slotsize(bytes) > POOL_MAX; }

static void putslot(void* block, size_t size) {
    FreeSlot* slot = static_cast<FreeSlot*>(block);
    slot->next = freelists[size];
    freelists[size] = slot;
    POISON(block, size);
}

// Maps a chunk aligned to its size. Chunks after the first are backed by
// huge pages where the system allows, which makes filling memory from a
// large file several times faster; a small buffer list stays in the first
// chunk, on ordinary pages.
static char* mapchunk() {
    void* m = mmap(nullptr, 2 * CHUNK, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(m);
    uintptr_t aligned = (start + CHUNK - 1) & ~(CHUNK - 1);
    if (aligned > start)
        munmap(m, aligned - start);
    if (aligned < start + CHUNK)
        munmap(reinterpret_cast<void*>(aligned + CHUNK), start + CHUNK - aligned);
    char* chunk = reinterpret_cast<char*>(aligned);
    if (chunkcount++ > 0)
        madvise(chunk, CHUNK, MADV_HUGEPAGE);
    return chunk;
}

// Starts a new chunk; what is left of the old one is kept as a free record.
static bool newchunk() {
    char* chunk = mapchunk();
    if (chunk == nullptr)
        return false;
    size_t left = static_cast<size_t>(carveend - carve);
    if (left >= sizeof(FreeSlot)) {
        UNPOISON(carve, left);
        putslot(carve, left);
    }
    carve = chunk;
    carveend = chunk + CHUNK;
    POISON(carve, CHUNK);
    return true;
}

// A slot of `size` bytes: a released one of that size, else a new one
// carved from the newest chunk.
static void* takeslot(size_t size) {
    if (FreeSlot* slot = freelists[size]) {
        UNPOISON(slot, size);
        freelists[size] = slot->next;
        return slot;
    }
    if (static_cast<size_t>(carveend - carve) < size && !newchunk())
        return nullptr;
    void* block = carve;
    carve += size;
    UNPOISON(block, size);
    return block;
}

// A record on the heap, counted in use.
static void* heaprecord(void* block, size_t bytes) {
    if (block != nullptr) {
        UNWATCHED(block);
        inuse += bytes;
    }
    return block;
}

void* poolalloc(size_t bytes) {
    if (onheap(bytes))
        return heaprecord(std::malloc(bytes), bytes);
    size_t size = slotsize(bytes);
    void* block = takeslot(size);
    if (block != nullptr)
        inuse += size;
    return block;
}

void poolfree(void* block, size_t bytes) {
    if (onheap(bytes)) {
        std::free(block);
        inuse -= bytes;
    } else {
        size_t size = slotsize(bytes);
        putslot(block, size);
        inuse -= size;
    }
}

// A record that stays on the heap is resized there, without a copy for a
// large one; any other moves.
void* poolresize(void* block, size_t bytes, size_t newbytes) {
    if (onheap(bytes) && onheap(newbytes)) {
        void* moved = std::realloc(block, newbytes);
        if (moved != nullptr)
            inuse -= bytes;
        return heaprecord(moved, newbytes);
    }
    void* moved = poolalloc(newbytes);
    if (moved != nullptr) {
        std::memcpy(moved, block, std::min(bytes, newbytes));
        poolfree(block, bytes);
    }
    return moved;
}

size_t poolinuse() { return inuse; }
