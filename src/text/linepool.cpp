#include "text/linepool.h"

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POISON(p, n) ((void)(p), (void)(n))
#define UNPOISON(p, n) ((void)(p), (void)(n))
#endif

constexpr size_t GRAIN = 8;           // record sizes are multiples of this
constexpr size_t POOL_MAX = 512;      // larger records come from the heap
constexpr size_t CHUNK = 1 << 20;     // bytes taken from the heap at a time

// A released record, linked into the list for its size.
struct FreeSlot {
    FreeSlot* next;  // the next released record of the same size
};

// The head of a chunk, which keeps every chunk reachable.
struct Chunk {
    Chunk* next;  // the chunk taken before this one
};

static FreeSlot* freelists[POOL_MAX / GRAIN + 1];  // released records, by size in grains
static Chunk* chunks = nullptr;                     // every chunk, newest first
static char* carve = nullptr;                       // next unused byte of the newest chunk
static char* carveend = nullptr;                    // end of the newest chunk

static size_t rounded(size_t bytes) { return (bytes + GRAIN - 1) / GRAIN * GRAIN; }

// The bytes a record of the asked size takes: room for the list link at least.
static size_t slotsize(size_t bytes) { return rounded(bytes < sizeof(FreeSlot) ? sizeof(FreeSlot) : bytes); }

static void putslot(void* block, size_t size) {
    FreeSlot* slot = static_cast<FreeSlot*>(block);
    slot->next = freelists[size / GRAIN];
    freelists[size / GRAIN] = slot;
    POISON(block, size);
}

// Starts a new chunk; what is left of the old one is kept as a free record.
static bool newchunk() {
    Chunk* c = static_cast<Chunk*>(std::malloc(CHUNK));
    if (c == nullptr)
        return false;
    size_t left = static_cast<size_t>(carveend - carve);
    if (left >= sizeof(FreeSlot)) {
        UNPOISON(carve, left);
        putslot(carve, left);
    }
    c->next = chunks;
    chunks = c;
    carve = reinterpret_cast<char*>(c) + rounded(sizeof(Chunk));
    carveend = reinterpret_cast<char*>(c) + CHUNK;
    POISON(carve, static_cast<size_t>(carveend - carve));
    return true;
}

void* poolalloc(size_t bytes) {
    size_t size = slotsize(bytes);
    if (size > POOL_MAX)
        return std::malloc(bytes);
    if (FreeSlot* slot = freelists[size / GRAIN]) {
        UNPOISON(slot, size);
        freelists[size / GRAIN] = slot->next;
        return slot;
    }
    if (static_cast<size_t>(carveend - carve) < size && !newchunk())
        return nullptr;
    void* block = carve;
    carve += size;
    UNPOISON(block, size);
    return block;
}

void poolfree(void* block, size_t bytes) {
    size_t size = slotsize(bytes);
    if (size > POOL_MAX)
        std::free(block);
    else
        putslot(block, size);
}
