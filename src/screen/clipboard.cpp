#include "screen/clipboard.h"

#include <algorithm>

#include "screen/reports.h"
#include "screen/tcap.h"
#include "text/killring.h"
#include "text/line.h"

namespace {

bool takes = false;                  // the terminal takes the clipboard
int chosen = -1;                     // $clipboard as set: 0 or 1; -1 before it is set
unsigned long looked = 0;            // the kill text's count of changes at the last look

// The bytes of the kill text, counted no further than the first block
// past `max`.
size_t killsize(size_t max) {
    size_t size = 0;
    for (const KillChunk* kp = kbufh; kp != nullptr && size <= max; kp = kp->next)
        size += kp->next == nullptr ? kused : KILL_BLOCK;
    return size;
}

}  // namespace

bool clipboardwanted() { return chosen >= 0 ? chosen == 1 : takes; }

void setclipboard(bool on) { chosen = on; }

void loadclipboard(const char* name) {
    takes = !optcap("Ms").empty() || knownfamily(name);
}

void clipboardsync() {
    if (kchanges == looked)
        return;
    looked = kchanges;
    if (!clipboardwanted())
        return;
    size_t size = killsize(CLIPBOARD_MAX);
    if (size > 0 && size <= CLIPBOARD_MAX)
        term.clipboard(base64(killtext(0)));
}

std::string base64(std::string_view bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        size_t n = std::min<size_t>(3, bytes.size() - i);
        unsigned long v = 0;
        for (size_t k = 0; k < 3; ++k)
            v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0);
        for (size_t k = 0; k < 4; ++k)
            out += k <= n ? digits[(v >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}
