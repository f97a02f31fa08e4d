#include "text/linepool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <vector>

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

struct FreeSlot;

// A link between released records in 6 bytes (addresses have 47 bits), so
// that the smallest record, an empty line of 16 bytes, holds two and a size.
struct __attribute__((packed)) SlotLink {
    uint32_t low = 0;
    uint16_t high = 0;
    operator FreeSlot*() const { return reinterpret_cast<FreeSlot*>(low | static_cast<uint64_t>(high) << 32); }
    SlotLink& operator=(FreeSlot* slot) {
        uint64_t address = reinterpret_cast<uint64_t>(slot);
        low = static_cast<uint32_t>(address);
        high = static_cast<uint16_t>(address >> 32);
        return *this;
    }
};

// A released record, on the list for its size. Records lie at any byte
// address, so it is packed.
struct __attribute__((packed)) FreeSlot {
    SlotLink next;  // the next released record of the same size
    SlotLink prev;  // the one before; null for the first
    uint32_t size;  // bytes of the record
};
static_assert(sizeof(FreeSlot) == 16);

// The start of every chunk; its records follow.
struct ChunkHead {
    size_t live;  // bytes of the chunk's records handed out and not released
    char* end;    // end of what is carved into records, for a chunk carved no more
};

static FreeSlot* freelists[POOL_MAX + 1];  // released records, by size
static std::vector<char*> emptied;         // chunks whose records were all released
static int chunkcount = 0;                 // chunks mapped so far
static char* carve = nullptr;              // next unused byte of the newest chunk
static char* carveend = nullptr;           // end of the newest chunk
static size_t inuse = 0;                   // bytes of the records handed out

// The bytes a record of the asked size takes: room for a released record's
// links at least.
static size_t slotsize(size_t bytes) { return std::max(bytes, sizeof(FreeSlot)); }

static bool onheap(size_t bytes) { return slotsize(bytes) > POOL_MAX; }

static char* chunkof(const void* record) {
    return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(record) & ~(CHUNK - 1));
}

static ChunkHead* headof(const void* record) { return reinterpret_cast<ChunkHead*>(chunkof(record)); }

static char* firstrecord(char* chunk) { return chunk + sizeof(ChunkHead); }

// The chunk being carved (carve may have reached its end).
static char* carvechunk() { return carveend - CHUNK; }

// The fields of a released record, which is poisoned otherwise.
static FreeSlot* opened(void* slot) {
    UNPOISON(slot, sizeof(FreeSlot));
    return static_cast<FreeSlot*>(slot);
}

static void closed(FreeSlot* slot) { POISON(slot, sizeof(FreeSlot)); }

static void putslot(void* block, size_t size) {
    FreeSlot* slot = opened(block);
    FreeSlot* first = freelists[size];
    slot->next = first;
    slot->prev = nullptr;
    slot->size = static_cast<uint32_t>(size);
    if (first != nullptr) {
        opened(first)->prev = slot;
        closed(first);
    }
    freelists[size] = slot;
    POISON(block, size);
}

// Takes a released record off its list.
static void unlinkslot(FreeSlot* slot) {
    FreeSlot* next = slot->next;
    FreeSlot* prev = slot->prev;
    if (next != nullptr) {
        opened(next)->prev = prev;
        closed(next);
    }
    if (prev != nullptr) {
        opened(prev)->next = next;
        closed(prev);
    } else {
        freelists[slot->size] = next;
    }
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

// Carving starts at the first record of a chunk, all poisoned.
static void carvefrom(char* chunk) {
    carve = firstrecord(chunk);
    carveend = chunk + CHUNK;
}

static void poisonrecords(char* chunk) { POISON(firstrecord(chunk), CHUNK - sizeof(ChunkHead)); }

// Carving goes on in an emptied chunk, else a new one; what is left of the
// old one is kept as a released record.
static bool newchunk() {
    char* chunk = nullptr;
    if (!emptied.empty()) {
        chunk = emptied.back();
        emptied.pop_back();
    } else if ((chunk = mapchunk()) != nullptr) {
        *reinterpret_cast<ChunkHead*>(chunk) = ChunkHead{0, nullptr};
        poisonrecords(chunk);
    } else {
        return false;
    }
    if (carve != nullptr) {
        size_t left = static_cast<size_t>(carveend - carve);
        ChunkHead* old = reinterpret_cast<ChunkHead*>(carvechunk());
        old->end = carve;
        if (left >= sizeof(FreeSlot)) {
            putslot(carve, left);
            old->end = carveend;
        }
    }
    carvefrom(chunk);
    return true;
}

// A chunk whose records are all released goes back to be carved afresh, so
// that the records carved next (a file read into a buffer just emptied) lie
// in memory in the order they are asked for.
static void recycle(char* chunk) {
    bool current = chunk == carvechunk();
    char* end = current ? carve : headof(chunk)->end;
    for (char* p = firstrecord(chunk); p < end;) {
        FreeSlot* slot = opened(p);
        unlinkslot(slot);
        p += slot->size;
    }
    poisonrecords(chunk);
    if (current)
        carvefrom(chunk);
    else
        emptied.push_back(chunk);
}

// A slot of `size` bytes: a released one of that size, else a new one
// carved from the newest chunk.
static void* takeslot(size_t size) {
    if (FreeSlot* slot = freelists[size]) {
        unlinkslot(opened(slot));
        UNPOISON(slot, size);
        headof(slot)->live += size;
        return slot;
    }
    if (static_cast<size_t>(carveend - carve) < size && !newchunk())
        return nullptr;
    void* block = carve;
    carve += size;
    UNPOISON(block, size);
    headof(block)->live += size;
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
        return;
    }
    size_t size = slotsize(bytes);
    putslot(block, size);
    inuse -= size;
    ChunkHead* head = headof(block);
    if ((head->live -= size) == 0)
        recycle(chunkof(block));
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
