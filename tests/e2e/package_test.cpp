// The Debian package that cpack makes in the build tree: it installs the
// editor as installing it does, the help file where that editor's help
// search looks, the syntax definitions beside it, the manual page and the
// example start-up file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/files.h"

namespace {

// Runs a shell command; its standard output, or nothing when it fails.
std::string output(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr)
        return out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    return pclose(p) == 0 ? out : std::string();
}

TEST(Package, DebianPackageHoldsWhatInstallingPutsInPlace) {
    std::string home = tempdir();
    setenv("HOME", home.c_str(), 1);
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        setenv(var, (home + "/" + var).c_str(), 1);
    std::string dir = tempdir();
    std::string made = output("cpack -G DEB -B " + dir + " --config " VEDRA_BUILD_DIR "/CPackConfig.cmake 2>&1");
    ASSERT_NE(made.find("generated"), std::string::npos) << made;
    std::string deb;
    for (const std::string& name : entries(dir))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".deb") == 0)
            deb = dir + "/" + name;
    ASSERT_FALSE(deb.empty()) << made;
    EXPECT_EQ(output("dpkg-deb -f " + deb + " Package Version"), "Package: vedra\nVersion: " VEDRA_VERSION "\n");
    EXPECT_NE(output("dpkg-deb -f " + deb + " Depends").find("libtinfo6"), std::string::npos);
    std::string root = dir + "/root";
    ASSERT_EQ(output("dpkg-deb -x " + deb + " " + root + " && echo unpacked"), "unpacked\n");

    std::string program = readfile(root + "/usr/bin/vedra");
    EXPECT_EQ(program, readfile(VEDRA_INSTALLED_BINARY));
    EXPECT_NE(program.find(VEDRA_HELP_DIR), std::string::npos) << "the help search does not look in " VEDRA_HELP_DIR;
    EXPECT_EQ(output(root + "/usr/bin/vedra --version"), "vedra " VEDRA_VERSION "\n");
    EXPECT_EQ(readfile(root + VEDRA_HELP_DIR "/vedra.hlp"), readfile(VEDRA_SOURCE_DIR "/doc/vedra.hlp"));
    EXPECT_EQ(readfile(root + "/usr/share/man/man1/vedra.1"), readfile(VEDRA_SOURCE_DIR "/doc/vedra.1"));
    EXPECT_EQ(readfile(root + "/usr/share/doc/vedra/vedra.rc.example"), readfile(VEDRA_SOURCE_DIR "/doc/vedra.rc"));
    // The syntax definitions, where the program looks from its own place.
    std::vector<std::string> syntaxes = entries(VEDRA_SOURCE_DIR "/syntax");
    EXPECT_EQ(entries(root + "/usr/share/vedra/syntax"), syntaxes);
    for (const std::string& name : syntaxes)
        EXPECT_EQ(readfile(root + "/usr/share/vedra/syntax/" + name), readfile(VEDRA_SOURCE_DIR "/syntax/" + name))
            << name;
    EXPECT_NE(program.find("../share/vedra/syntax"), std::string::npos);
}

}  // namespace
