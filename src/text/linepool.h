// Storage for line records. Small records are carved from large mapped
// chunks in steps of the record alignment (4 bytes), and a released record
// goes on a list for its size, to be reused by the next record of that
// size; large records use the heap. Chunks are never given back.
#pragma once

#include <cstddef>

void* poolalloc(size_t bytes);
void poolfree(void* block, size_t bytes);  // bytes as given to poolalloc
size_t poolinuse();  // bytes of the records handed out and not yet freed
