// Storage for line records. Small records are carved from large mapped
// chunks, back to back at any byte address, and a released record goes on
// a list for its size, to be reused by the next record of that size; large
// records use the heap. Chunks are never given back.
#pragma once

#include <cstddef>

void* poolalloc(size_t bytes);
void poolfree(void* block, size_t bytes);  // bytes as given to poolalloc
// Gives a record `newbytes` bytes, keeping its first bytes; it may move.
// Null when there is no memory, the record then as it was.
void* poolresize(void* block, size_t bytes, size_t newbytes);
size_t poolinuse();  // bytes of the records handed out and not yet freed
