#include "syntax/synlist.h"

#include <dirent.h>
#include <fnmatch.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "syntax/synread.h"
#include "syntax/syntax.h"

namespace {

constexpr std::string_view SUFFIX = ".syntax";

// A definition file found, and what became of reading and compiling it.
struct Definition {
    std::string name;              // its file name without the suffix
    std::string path;              // the file
    bool scanned = false;          // files and interpreters were read
    std::vector<std::string> files;         // the file patterns it names
    std::vector<std::string> interpreters;  // the interpreters it names
    std::unique_ptr<Syntax> syn;   // null until read, and when it has faults
    bool read = false;             // it was read whole (syn or error holds the outcome)
    bool compiled = false;         // syn was compiled
    std::string error;             // what is wrong with it
};

std::vector<std::string> dirs;  // the program's directories, in order
std::vector<Definition> defs;   // the user's first, then by directory; each in name order
bool listed = false;            // defs was made

// The definitions in one directory that no earlier directory has.
void listdir(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr)
        return;
    std::vector<Definition> found;
    while (dirent* e = readdir(d)) {
        std::string_view file = e->d_name;
        if (file.size() <= SUFFIX.size() || file.substr(file.size() - SUFFIX.size()) != SUFFIX)
            continue;
        std::string name(file.substr(0, file.size() - SUFFIX.size()));
        if (std::none_of(defs.begin(), defs.end(), [&](const Definition& d) { return d.name == name; }))
            found.push_back(Definition{name, dir + "/" + std::string(file), false, {}, {}, nullptr, false, false, ""});
    }
    closedir(d);
    std::sort(found.begin(), found.end(), [](const Definition& a, const Definition& b) { return a.name < b.name; });
    for (Definition& def : found)
        defs.push_back(std::move(def));
}

void listall() {
    if (listed)
        return;
    listed = true;
    listdir(usersyntaxdir());
    for (const std::string& dir : dirs)
        listdir(dir);
}

// A file's bytes; false when it cannot be read.
bool readwhole(const std::string& path, std::string& text) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    char buf[8192];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        text.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Reads what a definition is for, once: all a choice by file name or
// interpreter needs of the definitions that are not chosen.
void scandef(Definition& def) {
    if (def.scanned)
        return;
    def.scanned = true;
    std::string text;
    if (readwhole(def.path, text))
        readheads(text, def.files, def.interpreters);
}

// Reads a definition's file whole, once.
void readdef(Definition& def) {
    if (def.read)
        return;
    def.read = true;
    std::string text;
    if (!readwhole(def.path, text)) {
        def.error = def.path + ": cannot be read";
        return;
    }
    auto syn = std::make_unique<Syntax>();
    if (readsyntax(text, def.name, def.path, *syn, def.error))
        def.syn = std::move(syn);
}

// The definition read and compiled, or null with its fault.
Syntax* ready(Definition& def, std::string& error) {
    readdef(def);
    if (def.syn != nullptr && !def.compiled) {
        def.compiled = true;
        if (!syntaxcompile(*def.syn, def.error))
            def.syn.reset();
    }
    error = def.error;
    return def.syn.get();
}

// A program's name without a version after it: "python3.11" is "python".
std::string_view unversioned(std::string_view name) {
    size_t end = name.size();
    while (end > 0 && (std::isdigit(static_cast<unsigned char>(name[end - 1])) || name[end - 1] == '.'))
        --end;
    return name.substr(0, end);
}

std::string_view basename(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// A directory added after the definitions were listed is looked at when
// they are next needed; those found already stay as they are.
void addsyntaxdir(const std::string& dir) {
    dirs.push_back(dir);
    listed = false;
}

std::string usersyntaxdir() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/vedra/syntax";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config/vedra/syntax";
}

std::vector<std::string> syntaxnames() {
    listall();
    std::vector<std::string> names;
    for (const Definition& def : defs)
        names.push_back(def.name);
    std::sort(names.begin(), names.end());
    return names;
}

Syntax* syntaxbyname(std::string_view name, std::string& error) {
    listall();
    error.clear();
    for (Definition& def : defs)
        if (def.name == name)
            return ready(def, error);
    return nullptr;
}

// The next blank-separated word of a text from `pos`, which moves past it.
static std::string_view nextword(std::string_view text, size_t& pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    size_t start = pos;
    while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t')
        ++pos;
    return text.substr(start, pos - start);
}

std::string interpreterof(std::string_view firstline) {
    if (firstline.substr(0, 2) != "#!")
        return "";
    size_t pos = 2;
    std::string_view program = basename(nextword(firstline, pos));
    if (program != "env")
        return std::string(program);
    // env runs the first word that is no option and no variable setting.
    for (std::string_view word = nextword(firstline, pos); !word.empty(); word = nextword(firstline, pos))
        if (word[0] != '-' && word.find('=') == std::string_view::npos)
            return std::string(word);
    return "";
}

Syntax* syntaxfor(std::string_view filename, std::string_view firstline, std::string& error) {
    listall();
    error.clear();
    std::string base(basename(filename));
    if (!base.empty())
        for (Definition& def : defs) {
            scandef(def);
            for (const std::string& glob : def.files)
                if (fnmatch(glob.c_str(), base.c_str(), 0) == 0)
                    return ready(def, error);
        }
    std::string program = interpreterof(firstline);
    if (program.empty())
        return nullptr;
    for (Definition& def : defs) {
        scandef(def);
        for (const std::string& name : def.interpreters)
            if (unversioned(name) == unversioned(program))
                return ready(def, error);
    }
    return nullptr;
}

void syntaxforget() {
    defs.clear();
    listed = false;
}
