#include "text/linepool.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>

#include "text/line.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#define POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
// The leak checker must look inside the chunks, where line records point
// at the long lines kept on the heap, and must take the 4-byte-aligned
// pointers of packed records for pointers.
#define WATCHCHUNK(p, n) __lsan_register_root_region(p, n)
extern "C" const char* __lsan_default_options() { return "use_unaligned=1"; }
#else
#define POISON(p, n) ((void)(p), (void)(n))
#define UNPOISON(p, n) ((void)(p), (void)(n))
#define WATCHCHUNK(p, n) ((void)(p), (void)(n))
#endif

constexpr size_t GRAIN = alignof(Line);  // record sizes are multiples of this
constexpr size_t POOL_MAX = 512;      // larger records come from the heap
constexpr size_t CHUNK = 2 << 20;     // bytes mapped at a time: one huge page

// A released record, linked into the list for its size; it lies on a
// record's boundary, so it is packed like one.
struct __attribute__((packed, aligned(GRAIN))) FreeSlot {
    FreeSlot* next;  // the next released record of the same size
};

static FreeSlot* freelists[POOL_MAX / GRAIN + 1];  // released records, by size in grains
static int chunkcount = 0;                          // chunks mapped so far
static char* carve = nullptr;                       // next unused byte of the newest chunk
static char* carveend = nullptr;                    // end of the newest chunk
static size_t inuse = 0;                            // bytes of the records handed out

static size_t rounded(size_t bytes) { return (bytes + GRAIN - 1) / GRAIN * GRAIN; }

// The bytes a record of the asked size takes: room for the list link at least.
static size_t slotsize(size_t bytes) { return rounded(bytes < sizeof(FreeSlot) ? sizeof(FreeSlot) : bytes); }

static void putslot(void* block, size_t size) {
    FreeSlot* slot = static_cast<FreeSlot*>(block);
    slot->next = freelists[size / GRAIN];
    freelists[size / GRAIN] = slot;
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
    WATCHCHUNK(chunk, CHUNK);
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

void* poolalloc(size_t bytes) {
    size_t size = slotsize(bytes);
    bool heap = size > POOL_MAX;
    void* block = heap ? std::malloc(bytes) : takeslot(size);
    if (block != nullptr)
        inuse += heap ? bytes : size;
    return block;
}

void poolfree(void* block, size_t bytes) {
    size_t size = slotsize(bytes);
    if (size > POOL_MAX) {
        std::free(block);
        inuse -= bytes;
    } else {
        putslot(block, size);
        inuse -= size;
    }
}

size_t poolinuse() { return inuse; }
