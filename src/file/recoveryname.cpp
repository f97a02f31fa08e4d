#include "file/recoveryname.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "file/digest.h"
#include "file/statedir.h"

namespace {

constexpr size_t NAME_MAX_KEPT = 180;  // escaped names longer than this keep their end and a digest

bool plainbyte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

// Every byte but letters, digits, '.', '_' and '-' as %XX: no two paths
// give one name, and '~' (escaped) can mark the variants.
std::string escaped(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : path) {
        auto c = static_cast<unsigned char>(ch);
        if (plainbyte(c)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string readsmall(const std::string& path) {
    std::string s;
    if (!statereadfile(path, s))
        return "";
    while (!s.empty() && (s.back() == '\n' || s.back() == '\0'))
        s.pop_back();
    return s;
}

// The start time of a process (clock ticks since boot), field 22 of its
// stat; false when the system does not tell.
bool processstart(long pid, long long& started) {
    std::string stat = readsmall("/proc/" + std::to_string(pid) + "/stat");
    size_t paren = stat.rfind(')');
    if (paren == std::string::npos)
        return false;
    const char* p = stat.c_str() + paren + 1;
    for (int field = 3; field < 22; ++field) {  // fields from the state on
        while (*p == ' ')
            ++p;
        while (*p != ' ' && *p != '\0')
            ++p;
    }
    char* end;
    started = std::strtoll(p, &end, 10);
    return end != p;
}

const RecoveryOwner& self() {
    static RecoveryOwner me = [] {
        RecoveryOwner o;
        o.pid = getpid();
        processstart(o.pid, o.started);
        o.boot = readsmall("/proc/sys/kernel/random/boot_id");
        char host[256] = "";
        gethostname(host, sizeof host - 1);
        o.host = host;
        return o;
    }();
    return me;
}

std::string commandof(long pid) { return readsmall("/proc/" + std::to_string(pid) + "/comm"); }

bool processalive(long pid) { return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

}  // namespace

std::string recoveryfile(const std::string& target, int variant) {
    std::string name = escaped(target);
    if (name.size() > NAME_MAX_KEPT) {
        Digest d;
        d.add(target.data(), target.size());
        char digest[20];
        std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(d.value()));
        name = std::string(digest) + "#" + name.substr(name.size() - NAME_MAX_KEPT / 2);
    }
    if (variant > 0) {
        name += '~';
        name += std::to_string(variant);
    }
    return statedir() + "/" + name;
}

RecoveryOwner ownerfor(const std::string& target) {
    RecoveryOwner o = self();
    o.path = target;
    return o;
}

bool ownedhere(const RecoveryOwner& owner) {
    const RecoveryOwner& me = self();
    return owner.pid == me.pid && owner.started == me.started && owner.host == me.host && owner.boot == me.boot;
}

bool owneralive(const RecoveryOwner& owner) {
    const RecoveryOwner& me = self();
    if (owner.host != me.host || (!owner.boot.empty() && owner.boot != me.boot) || !processalive(owner.pid))
        return false;
    long long started;
    if (!processstart(owner.pid, started))
        return true;  // no process table to ask: a live process is taken for the editor
    return started == owner.started && commandof(owner.pid) == commandof(me.pid);
}

// ".tmp-PID-N": left when that process is gone.
bool temporaryleft(const std::string& name) {
    if (name.rfind(".tmp-", 0) != 0)
        return false;
    long pid = std::strtol(name.c_str() + 5, nullptr, 10);
    return pid != self().pid && !processalive(pid);
}
