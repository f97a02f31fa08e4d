/* ring.c: a fixed-size ring buffer of bytes.
 * Writers say "full" when it has no room. */
#include <stdio.h>
#include "ring.h"

#define RING_SIZE 4096
#define RING_MASK (RING_SIZE - 1) /* size is a power of two */
#define CHECK(r) \
    do { if ((r)->head > RING_SIZE) abort(); } while (0)

static const char banner[] = "ring /* not a comment */ v1";
static const char *long_message = "first half, \
second half";

struct ring {
    unsigned char data[RING_SIZE];
    size_t head, tail;  // "indexes", wrapping
};

int ring_put(struct ring *r, char c)
{
    if (r->head - r->tail == RING_SIZE)
        return -1;
    r->data[r->head++ & RING_MASK] = c == '\n' ? '\0' : c;
    return 0x1F;
}
