// Files for the tests, headless and end to end: fresh temporary
// directories, removed when the test process ends, and whole files written
// and read back byte for byte. Nothing here uses the editor's own code, so
// the end-to-end binary, which does not link it, shares this with the
// headless tests and the benchmarks.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A fresh empty directory under /tmp, removed with everything in it when
// the process exits. Ends the process when no directory can be made.
std::string tempdir();
void writefile(const std::string& path, std::string_view text);
// The file's bytes; empty when it cannot be read.
std::string readfile(const std::string& path);
// Whether the path names anything, a dangling symbolic link included.
bool exists(const std::string& path);
// The names in a directory, sorted, without "." and "..".
std::vector<std::string> entries(const std::string& dir);
// Runs `body` without the superuser's power over permissions: in a child
// process that has become the unprivileged user "nobody" when the tests run
// as root, else directly. Returns what the body returned.
bool asnobody(const std::function<bool()>& body);
// The number of a process that has just ended, for names that carry one.
int endedpid();
