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

// Field n (from 3, the state, on) of a process's stat, with the rest of
// the line after it; empty when the system does not tell.
std::string statfield(long pid, int n) {
    std::string stat = readsmall("/proc/" + std::to_string(pid) + "/stat");
    size_t at = stat.rfind(')');
    if (at == std::string::npos)
        return "";
    for (int field = 3; field <= n; ++field) {
        at = stat.find_first_not_of(' ', at + 1);
        if (at == std::string::npos)
            return "";
        if (field < n)
            at = stat.find(' ', at);
        if (at == std::string::npos)
            return "";
    }
    return stat.substr(at);
}

// The start time of a process (clock ticks since boot), field 22 of its
// stat; false when the system does not tell.
bool processstart(long pid, long long& started) {
    std::string field = statfield(pid, 22);
    char* end;
    started = std::strtoll(field.c_str(), &end, 10);
    return end != field.c_str();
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

// Whether a process runs: it exists, and has not ended as a zombie that
// its parent has yet to collect.
bool processalive(long pid) {
    if (pid <= 0 || (kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM))
        return false;
    std::string state = statfield(pid, 3);
    return state.empty() || (state[0] != 'Z' && state[0] != 'X');
}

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
