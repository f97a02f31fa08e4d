// Every language's definition on a sample file of its own: the syntax
// chosen for the sample's name, and the class at chosen places, among them
// the constructs that span lines.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/files.h"
#include "syntax/synlist.h"
#include "syntax/syntax.h"
#include "syntax/syntaxtest.h"

namespace {

// On line `line` (from 1), every byte of the first `text` has class `cls`.
struct Place {
    // Must be 1 or more, since 1 is subtracted before it is used as an index; the test itself
    // asserts the upper end.
    int line;
    // Looked up with find, so the first place in the line where it occurs is the one checked. A
    // short text such as ";" or "1" therefore has to be chosen so that no earlier part of the line
    // contains it.
    const char* text;
    // One class for the whole text, so a stretch that changes class has to be split into several
    // places, as with a string and the escapes inside it.
    SyntaxClass cls;
};

struct Sample {
    // Used twice: to open the sample and, without any directory, as the name the syntax is chosen
    // by. A sample therefore needs a name that leads to its own definition, which is why some,
    // like Makefile and COMMIT_EDITMSG, have no extension.
    const char* file;    // in tests/syntax/samples
    // Also what EveryDefinitionCompilesAndHasASample searches for, so it has to be spelled just as
    // syntaxnames gives it.
    const char* syntax;  // the definition chosen for it
    std::vector<Place> places;
};

const Sample SAMPLES[] = {
    {"ring.c",
     "c",
     {{1, "ring buffer of bytes", SYN_COMMENT},
      {2, "\"full\" when", SYN_COMMENT},  // a quote inside a comment
      {3, "#include", SYN_PREPROCESSOR},
      {3, "<stdio.h>", SYN_STRING},
      {4, "\"ring.h\"", SYN_STRING},
      {7, "/* size is a power of two */", SYN_COMMENT},
      {9, "abort();", SYN_PREPROCESSOR},  // a directive continued with a backslash
      {11, "static", SYN_KEYWORD},
      {11, "char", SYN_TYPE},
      {11, "\"ring /* not a comment */ v1\"", SYN_STRING},  // a comment opener inside a string
      {11, ";", SYN_NORMAL},
      {12, "\"first half, \\", SYN_STRING},
      {13, "second half\"", SYN_STRING},  // a string continued with a backslash
      {13, ";", SYN_NORMAL},
      {15, "struct", SYN_KEYWORD},
      {16, "unsigned", SYN_TYPE},
      {17, "// \"indexes\", wrapping", SYN_COMMENT},
      {20, "ring_put", SYN_FUNCTION},
      {22, "RING_SIZE", SYN_NORMAL},
      {22, "==", SYN_OPERATOR},
      {23, "return", SYN_KEYWORD},
      {23, "1", SYN_NUMBER},
      {24, "'\\n'", SYN_STRING},
      {25, "0x1F", SYN_NUMBER}}},
    {"ring.cpp",
     "cpp",
     {{1, "// ring.cpp", SYN_COMMENT},
      {4, "namespace", SYN_KEYWORD},
      {6, "R\"help(usage", SYN_STRING},
      {7, "a )\" or )x\" inside does not end it", SYN_STRING},  // the closing look-alikes
      {8, ")help\"", SYN_STRING},
      {8, ";", SYN_NORMAL},
      {9, "u8R\"(|)\"", SYN_STRING},
      {11, "typename", SYN_KEYWORD},
      {12, "describe", SYN_FUNCTION},
      {13, "1'000'000", SYN_NUMBER},
      {13, "/* digit separators */", SYN_COMMENT},
      {14, "'\\t'", SYN_STRING},
      {14, "to_string", SYN_FUNCTION}}},
    {"wordcount.py",
     "python",
     {{1, "#!/usr/bin/env python3", SYN_COMMENT},
      {2, "\"\"\"Count the words", SYN_STRING},
      {4, "'''quotes''' in here are text.", SYN_STRING},  // look-alikes in a triple-quoted string
      {5, "\"\"\"", SYN_STRING},
      {6, "import", SYN_KEYWORD},
      {10, "@dataclass", SYN_PREPROCESSOR},
      {10, "True", SYN_CONSTANT},
      {11, "class", SYN_KEYWORD},
      {12, "int", SYN_TYPE},
      {12, "0", SYN_NUMBER},
      {13, "r'C:\\temp'", SYN_STRING},
      {16, "count", SYN_FUNCTION},
      {16, "\"utf-8\"", SYN_STRING},
      {18, "# the whole file", SYN_COMMENT},
      {19, "1e3", SYN_NUMBER},
      {22, "__name__", SYN_CONSTANT},
      {24, "\\t", SYN_CONSTANT},
      {24, "0x1F", SYN_NUMBER},
      {24, "None", SYN_CONSTANT},
      {26, "string with a \"quote\" and # no comment'''", SYN_STRING}}},
    {"backup.sh",
     "sh",
     {{1, "#!/bin/sh", SYN_COMMENT},
      {3, "set", SYN_KEYWORD},
      {5, "${BACKUP_DIR:-/var/backups}", SYN_PREPROCESSOR},
      {6, "# one archive a day", SYN_COMMENT},
      {8, "for", SYN_KEYWORD},
      {8, "$@", SYN_PREPROCESSOR},
      {10, "'failed: # not a comment'", SYN_STRING},
      {13, "<<EOF", SYN_STRING},
      {14, "Backed up to ", SYN_STRING},
      {14, "$dest", SYN_PREPROCESSOR},
      {15, "cat <<INNER", SYN_STRING},  // a here-document inside another is its text
      {17, "INNER", SYN_STRING},
      {18, "EOF", SYN_STRING},
      {20, "<<LEFT", SYN_STRING},
      {20, "|", SYN_OPERATOR},  // the line goes on after the here-documents open
      {21, "left one", SYN_STRING},
      {23, "right $one", SYN_STRING},  // the second document, quoted: no expansion
      {24, "RIGHT", SYN_STRING},
      {25, "echo", SYN_FUNCTION},
      {25, "\\\"", SYN_CONSTANT},
      {25, "$#", SYN_PREPROCESSOR},
      {25, "# count", SYN_COMMENT}}},
    {"Makefile",
     "make",
     {{1, "\"make check\" runs", SYN_COMMENT},
      {2, "CC", SYN_TYPE},
      {2, "?=", SYN_OPERATOR},
      {5, "$(", SYN_PREPROCESSOR},
      {5, "wildcard", SYN_FUNCTION},
      {8, "define HELP", SYN_PREPROCESSOR},
      {10, "build everything # not a comment", SYN_PREPROCESSOR},
      {11, "endef", SYN_PREPROCESSOR},
      {12, "export", SYN_KEYWORD},
      {14, "ifeq", SYN_KEYWORD},
      {14, "origin", SYN_FUNCTION},
      {18, "all", SYN_FUNCTION},
      {21, "$@", SYN_PREPROCESSOR},
      {21, "# link", SYN_COMMENT},
      {24, "\"CC $<\"", SYN_STRING},
      {26, "include", SYN_KEYWORD}}},
    {"CMakeLists.txt",
     "cmake",
     {{1, "cmake_minimum_required", SYN_FUNCTION},
      {1, "3.20", SYN_NUMBER},
      {4, "#[[ Options.", SYN_COMMENT},
      {5, "\"quotes\" and #[[ are text here. ]]", SYN_COMMENT},
      {6, "\"Build the tests\"", SYN_STRING},
      {6, "ON", SYN_CONSTANT},
      {9, "[=[", SYN_STRING},
      {11, "A ]] look-alike does not end this.", SYN_STRING},
      {12, "]=]", SYN_STRING},
      {12, ")", SYN_NORMAL},
      {14, "if", SYN_KEYWORD},
      {14, "NOT", SYN_CONSTANT},
      {15, "${SOURCES}", SYN_PREPROCESSOR},
      {16, "PRIVATE", SYN_CONSTANT},
      {16, "${CMAKE_SOURCE_DIR}", SYN_PREPROCESSOR},
      {17, "\\\"", SYN_CONSTANT},
      {17, "# note", SYN_COMMENT},
      {18, "endif", SYN_KEYWORD}}},
    {"README.md",
     "markdown",
     {{1, "# Ring buffers", SYN_KEYWORD},
      {3, "*small*", SYN_CONSTANT},
      {3, "[the guide](docs/guide.md)", SYN_FUNCTION},
      {3, "**notes**", SYN_TYPE},
      {7, "```sh", SYN_STRING},
      {8, "# not a heading: inside a fenced block", SYN_STRING},
      {10, "```", SYN_STRING},
      {12, "-", SYN_OPERATOR},
      {12, "`inline code`", SYN_STRING},
      {13, "`` a ` tick ``", SYN_STRING},
      {16, "```c", SYN_STRING},
      {18, "```", SYN_STRING},  // too short to close the fence of four
      {19, "````", SYN_STRING},
      {21, "> Quoted text.", SYN_COMMENT},
      {24, "over two lines -->", SYN_COMMENT},
      {25, "Setext heading", SYN_NORMAL},
      {26, "==============", SYN_KEYWORD}}},
    {"package.json",
     "json",
     {{1, "{", SYN_OPERATOR},
      {2, "\"name\"", SYN_TYPE},
      {2, "\"ring-tools\"", SYN_STRING},
      {4, "true", SYN_CONSTANT},
      {5, "\\\"", SYN_CONSTANT},
      {6, "4096", SYN_NUMBER},
      {6, "-1.5e3", SYN_NUMBER},
      {7, "null", SYN_CONSTANT},
      {8, "'bad'", SYN_ERROR}}},
    {"ci.yml",
     "yaml",
     {{1, "# CI for the ring tools", SYN_COMMENT},
      {2, "name", SYN_KEYWORD},
      {2, "build", SYN_NORMAL},
      {5, "\"release/*\"", SYN_STRING},
      {6, "&defaults", SYN_PREPROCESSOR},
      {7, "3", SYN_NUMBER},
      {11, "*defaults", SYN_PREPROCESSOR},
      {12, "yes", SYN_CONSTANT},
      {13, "|", SYN_OPERATOR},
      {14, "make check  # not a comment: part of the script", SYN_STRING},  // a block scalar
      {15, "echo \"done\"", SYN_STRING},
      {16, "notes", SYN_KEYWORD},
      {18, "over lines.", SYN_STRING},
      {19, "after", SYN_KEYWORD},
      {19, "''", SYN_CONSTANT},
      {21, "quoted string ", SYN_STRING},  // a quoted string over two lines
      {21, "\\t", SYN_CONSTANT},
      {22, "\t", SYN_ERROR}}},
    {"Cargo.toml",
     "toml",
     {{1, "# Cargo manifest", SYN_COMMENT},
      {2, "[package]", SYN_KEYWORD},
      {3, "name", SYN_TYPE},
      {3, "\"ring-tools\"", SYN_STRING},
      {5, "2021", SYN_NUMBER},
      {7, "A ring buffer \"library\" and its tools;", SYN_STRING},
      {8, "\\\"", SYN_CONSTANT},
      {8, "\"\" is not the end. \"\"\"", SYN_STRING},
      {9, "license", SYN_TYPE},
      {10, "'''C:\\rings\\'''", SYN_STRING},
      {13, "{", SYN_OPERATOR},
      {15, "[[bin]]", SYN_KEYWORD},
      {17, "1979-05-27T07:32:00Z", SYN_NUMBER},
      {19, "false", SYN_CONSTANT}}},
    {"main.rs",
     "rust",
     {{1, "//! Command-line", SYN_COMMENT},
      {2, "use", SYN_KEYWORD},
      {2, "HashMap", SYN_TYPE},
      {5, "so this line is still a comment. */", SYN_COMMENT},  // nested block comments
      {6, "#[derive(Debug, Clone)]", SYN_PREPROCESSOR},
      {7, "'a", SYN_CONSTANT},
      {8, "str", SYN_TYPE},
      {12, "fn", SYN_KEYWORD},
      {12, "main", SYN_FUNCTION},
      {13, "r##\"a \"# look-alike \"quoted\"\"##", SYN_STRING},  // a raw string and its look-alike
      {13, ";", SYN_NORMAL},
      {14, "\\x00", SYN_CONSTANT},
      {15, "'\\''", SYN_STRING},
      {17, "second line ", SYN_STRING},
      {17, "\\u{1F600}", SYN_CONSTANT},
      {18, "1_000_000u64", SYN_NUMBER},
      {19, "println!", SYN_FUNCTION},
      {19, "Some", SYN_CONSTANT},
      {20, "i32", SYN_TYPE}}},
    {"main.go",
     "go",
     {{1, "// Package main", SYN_COMMENT},
      {2, "package", SYN_KEYWORD},
      {5, "\"fmt\"", SYN_STRING},
      {10, "no \"argument\" is given. */", SYN_COMMENT},
      {11, "`usage: ring", SYN_STRING},
      {12, "// not a comment: raw string", SYN_STRING},  // a raw string over lines
      {13, "`", SYN_STRING},
      {15, "func", SYN_KEYWORD},
      {16, "len", SYN_FUNCTION},
      {17, "Fprintf", SYN_FUNCTION},
      {17, "\\n", SYN_CONSTANT},
      {20, "rune", SYN_TYPE},
      {20, "'\\u00e9'", SYN_STRING},
      {21, "0x1000", SYN_NUMBER},
      {22, "nil", SYN_CONSTANT},
      {22, "3.5e2", SYN_NUMBER}}},
    {"server.js",
     "javascript",
     {{1, "#!/usr/bin/env node", SYN_PREPROCESSOR},
      {2, "'use strict'", SYN_STRING},
      {4, "\"quotes\" here are comment text. */", SYN_COMMENT},
      {5, "const", SYN_KEYWORD},
      {5, "require", SYN_FUNCTION},
      {6, "Number", SYN_TYPE},
      {6, "8080", SYN_NUMBER},
      {7, "/\\/ring\\/(\\d+)/g", SYN_STRING},
      {9, "function", SYN_KEYWORD},
      {10, "`ring ", SYN_STRING},
      {10, "${", SYN_OPERATOR},
      {10, "`ok`", SYN_STRING},  // a template inside a template's expression
      {10, "\"none\"", SYN_STRING},
      {11, "second line`", SYN_STRING},
      {16, "\\n", SYN_CONSTANT},
      {16, "// reply", SYN_COMMENT},
      {17, "listening on ", SYN_STRING},
      {18, "/", SYN_OPERATOR},  // division, not a pattern
      {18, "2", SYN_NUMBER}}},
    {"ring.ts",
     "typescript",
     {{1, "// A typed ring buffer.", SYN_COMMENT},
      {2, "interface", SYN_KEYWORD},
      {3, "readonly", SYN_KEYWORD},
      {3, "number", SYN_TYPE},
      {7, "@sealed", SYN_PREPROCESSOR},
      {8, "implements", SYN_KEYWORD},
      {9, "Array", SYN_TYPE},
      {9, "undefined", SYN_CONSTANT},
      {10, "16", SYN_NUMBER},
      {12, "boolean", SYN_TYPE},
      {13, "`put ", SYN_STRING},
      {13, "\"ring\"", SYN_STRING},
      {14, "/* grows */", SYN_COMMENT},
      {18, "type", SYN_KEYWORD},
      {18, "unknown", SYN_TYPE}}},
    {"index.html",
     "html",
     {{1, "<!DOCTYPE html>", SYN_PREPROCESSOR},
      {2, "<html", SYN_KEYWORD},
      {2, "lang", SYN_TYPE},
      {2, "\"en\"", SYN_STRING},
      {5, "&amp;", SYN_CONSTANT},
      {6, "<style>", SYN_KEYWORD},
      {7, "/* \"style\" text */", SYN_COMMENT},
      {8, "</style>", SYN_KEYWORD},
      {12, "by the script below -->", SYN_COMMENT},
      {13, "data-note", SYN_TYPE},
      {13, "'say \"hi\"'", SYN_STRING},
      {15, "wide\"", SYN_STRING},  // an attribute's value over lines
      {15, "<b>", SYN_KEYWORD},
      {15, "&copy;", SYN_CONSTANT},
      {17, "a < b", SYN_NORMAL},  // no tag inside a script
      {17, "\"</p>\"", SYN_STRING},
      {18, "</script>", SYN_KEYWORD}}},
    {"style.css",
     "css",
     {{2, "\"Quotes\" stay comment text. */", SYN_COMMENT},
      {3, "@import", SYN_PREPROCESSOR},
      {3, "\"base.css\"", SYN_STRING},
      {5, ":root", SYN_FUNCTION},
      {5, "--accent", SYN_KEYWORD},
      {5, "#1e90ff", SYN_CONSTANT},
      {7, "body", SYN_KEYWORD},
      {7, ".ring", SYN_TYPE},
      {7, "#main", SYN_CONSTANT},
      {7, "::before", SYN_FUNCTION},
      {8, "margin", SYN_KEYWORD},
      {8, "auto", SYN_CONSTANT},
      {9, "\"Helvetica Neue\"", SYN_STRING},
      {10, "var", SYN_FUNCTION},
      {10, "!important", SYN_CONSTANT},
      {11, "100%", SYN_NUMBER},
      {11, "2.5em", SYN_NUMBER},
      {14, "@media", SYN_PREPROCESSOR},
      {15, "display", SYN_KEYWORD},
      {15, "none", SYN_CONSTANT}}},
    {"fix.patch",
     "diff",
     {{1, "From 3f2a9c1", SYN_KEYWORD},
      {4, "diff --git", SYN_KEYWORD},
      {6, "--- a/src/ring.c", SYN_TYPE},
      {7, "+++ b/src/ring.c", SYN_TYPE},
      {8, "@@ -20,7 +20,8 @@", SYN_PREPROCESSOR},
      {8, "int ring_put", SYN_FUNCTION},
      {9, "{", SYN_NORMAL},
      {10, "-    if (r->head", SYN_ERROR},
      {11, "+    if (r->head", SYN_STRING},
      {13, "return -1;", SYN_NORMAL},
      {15, "\\ No newline", SYN_COMMENT}}},
    {"COMMIT_EDITMSG",
     "gitcommit",
     {{1, "ring: check the size before a put, so that a full ", SYN_KEYWORD},
      {1, "ring is never overwritten", SYN_ERROR},  // past the 50th character
      {3, "A put into a full ring", SYN_NORMAL},
      {4, "Fixes:", SYN_CONSTANT},
      {4, "3f2a9c1b", SYN_FUNCTION},
      {6, "Signed-off-by:", SYN_CONSTANT},
      {7, "# Please enter", SYN_COMMENT},
      {9, "diff --git", SYN_KEYWORD},
      {12, "@@ -20,7 +20,8 @@", SYN_PREPROCESSOR},
      {13, "-    if", SYN_ERROR},
      {14, "+    if", SYN_STRING}}},
    {"ring.1",
     "man",
     {{1, ".\\\" Manual page", SYN_COMMENT},
      {2, ".TH", SYN_KEYWORD},
      {2, "\"2024-05-01\"", SYN_STRING},
      {4, "\\-", SYN_CONSTANT},
      {7, "\\fB", SYN_CONSTANT},
      {8, ".de Xr", SYN_PREPROCESSOR},
      {9, ".BR", SYN_PREPROCESSOR},  // inside the definition
      {10, "..", SYN_PREPROCESSOR},
      {12, "This block is ignored: .SH", SYN_COMMENT},
      {14, ".SH", SYN_KEYWORD},
      {16, "$ ring ", SYN_STRING},
      {16, "\\\" a comment even here", SYN_COMMENT},
      {17, ".EE", SYN_KEYWORD},
      {18, "See", SYN_NORMAL}}},
    {"vedra.rc",
     "vedra",
     {{1, "; Start-up file", SYN_COMMENT},
      {3, "bind-to-key", SYN_FUNCTION},
      {3, "^XG", SYN_OPERATOR},
      {4, "FNQ", SYN_OPERATOR},
      {6, "72", SYN_NUMBER},
      {7, "set", SYN_FUNCTION},
      {7, "%count", SYN_TYPE},
      {8, "&add", SYN_FUNCTION},
      {9, "!if", SYN_KEYWORD},
      {10, "\"count ", SYN_STRING},
      {10, "~\"", SYN_CONSTANT},
      {10, "~n", SYN_CONSTANT},
      {12, "\"%count is not 6\"", SYN_STRING},
      {14, "*done", SYN_CONSTANT},
      {15, "$fillcol", SYN_PREPROCESSOR}}},
};

std::string samplesdir() { return std::string(VEDRA_SOURCE_DIR) + "/tests/syntax/samples"; }

std::vector<std::string> readlines(const std::string& path) {
    // Binary mode keeps the bytes as they are in the file, so that the offsets found in a line are
    // those of its classes. getline removes the newline, and a last line without one is still
    // returned. A file that can't be opened gives an empty vector, which the caller has to check
    // for.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The definitions of the source tree, and none of the user's: the user's
// directory is an empty one of the test's own.
class LanguagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // home is filled by its member initializer, which runs before SetUp, so the path is ready
        // here. Each test gets a fixture object of its own and with it a new directory; the
        // variable keeps its value after the test until the next SetUp replaces it.
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        // Drops what an earlier lookup found, so that the next one goes by the new
        // XDG_CONFIG_HOME.
        syntaxforget();
        // The source directory is added once in the whole process, while syntaxforget runs before
        // and after each test. The later tests still find the source tree's definitions, so the
        // list of added directories has to survive syntaxforget. Without the flag the same
        // directory would be added again for each test.
        static bool added = false;
        if (!added)
            addsyntaxdir(std::string(VEDRA_SOURCE_DIR) + "/syntax");
        added = true;
    }
    // Definitions read from this test's own directory must not be found by whatever runs next.
    void TearDown() override { syntaxforget(); }
    std::string home = tempdir();
};

TEST_F(LanguagesTest, SamplesColouredAsTheirLanguage) {
    for (const Sample& sample : SAMPLES) {
        std::vector<std::string> lines = readlines(samplesdir() + "/" + sample.file);
        // Catches a missing sample as well as an empty one, and makes lines[0] below valid.
        ASSERT_FALSE(lines.empty()) << sample.file;
        std::string error;
        // The first line is passed as an editor would have it, but for the samples the name has to
        // be enough or at least agree: wordcount.py and backup.sh also carry a #! line for the
        // same language.
        Syntax* syn = syntaxfor(sample.file, lines[0], error);
        ASSERT_NE(syn, nullptr) << sample.file << ": " << error;
        EXPECT_EQ(syn->name, sample.syntax) << sample.file;
        std::vector<std::string> coloured;
        SyntaxState state = SYNTAX_START;
        for (const std::string& line : lines)
            coloured.push_back(classes(*syn, state, line));
        for (const Place& p : sample.places) {
            // Stops the test before a line number past the end of the sample is used as an index.
            ASSERT_LE(p.line, static_cast<int>(lines.size())) << sample.file;
            const std::string& line = lines[static_cast<size_t>(p.line - 1)];
            const std::string& got = coloured[static_cast<size_t>(p.line - 1)];
            size_t at = line.find(p.text);
            // A text that is not in its line means that the table and the sample no longer match.
            // Stopping here also keeps npos from reaching substr, which would throw.
            ASSERT_NE(at, std::string::npos) << sample.file << " line " << p.line << ": no " << p.text;
            // The letter is repeated once for each byte of the text. For the first place of
            // COMMIT_EDITMSG that is 50 times the keyword letter, up to and including the blank
            // after "full"; the next place starts at byte 51 and must be an error.
            std::string want(std::string_view(p.text).size(), CLASS_LETTERS[p.cls]);
            // An EXPECT, so one run reports all the wrong places of the samples it reaches. The
            // message puts the line and its classes under each other with the same indent, so each
            // letter stands below the byte it belongs to as long as the line is plain ASCII
            // without tabs.
            EXPECT_EQ(got.substr(at, want.size()), want)
                << sample.file << " line " << p.line << " \"" << p.text << "\"\n  " << line << "\n  " << got;
        }
    }
}

// Every definition file compiles, and every one has a sample above.
TEST_F(LanguagesTest, EveryDefinitionCompilesAndHasASample) {
    std::vector<std::string> names = syntaxnames();
    // Guards the loop below, which would pass without testing anything if the directory were not
    // found and the list came back empty. The table above names 20 different definitions, so the
    // bound has to hold as long as each of them exists.
    EXPECT_GE(names.size(), 20u);
    for (const std::string& name : names) {
        std::string error;
        // Looking a definition up also compiles its patterns: a bad regular expression gives a
        // null pointer and a message here, just as a line that can't be read does.
        EXPECT_NE(syntaxbyname(name, error), nullptr) << name << ": " << error;
        bool sampled = false;
        for (const Sample& s : SAMPLES)
            sampled = sampled || name == s.syntax;
        // An EXPECT again, so all the definitions that lack a sample are listed in one run.
        EXPECT_TRUE(sampled) << name << " has no sample";
    }
}

TEST_F(LanguagesTest, ChosenByNameThenByFirstLine) {
    // File name, first line and the syntax wanted. The names come with and without directories,
    // and some match as a whole, like GNUmakefile. The first lines vary the #! form: a blank after
    // it, env with an option, a version at the end of the interpreter's name and arguments after
    // it. In "#! /usr/bin/env -S bash -e" both env and -S have to be passed over to reach bash.
    // notes.txt falls back to its first line because no definition claims the name.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"/usr/src/ring/main.c", "", "c"},
        {"include/ring.h", "", "c"},
        {"lib.hpp", "", "cpp"},
        {"GNUmakefile", "", "make"},
        {"rules.mk", "", "make"},
        {"build/CMakeLists.txt", "", "cmake"},
        {".bashrc", "", "sh"},
        {"deploy", "#!/bin/bash", "sh"},
        {"deploy", "#! /usr/bin/env -S bash -e", "sh"},
        {"tool", "#!/usr/bin/env python3", "python"},
        {"tool", "#!/usr/local/bin/python3.12 -u", "python"},
        {"serve", "#!/usr/bin/env node", "javascript"},
        {"notes.txt", "#!/bin/sh", "sh"},
        {"script.py", "#!/bin/sh", "python"},  // the name comes first
        {".git/COMMIT_EDITMSG", "", "gitcommit"},
        {"ls.1", "", "man"},
        {"vedra.rc", "", "vedra"},
    };
    for (auto [file, first, want] : cases) {
        std::string error;
        Syntax* syn = syntaxfor(file, first, error);
        ASSERT_NE(syn, nullptr) << file << " " << first << ": " << error;
        EXPECT_EQ(syn->name, want) << file << " " << first;
    }
    // Files that no definition fits: an unclaimed name with an empty or ordinary first line, a #!
    // with no interpreter, an env with no program after it, and nothing at all.
    const std::pair<const char*, const char*> none[] = {
        {"notes.txt", ""}, {"README", "plain text"}, {"data", "#!"}, {"x", "#!/usr/bin/env"}, {"", ""}};
    for (auto [file, first] : none) {
        std::string error;
        EXPECT_EQ(syntaxfor(file, first, error), nullptr) << file << " " << first;
        // A null result has two meanings, told apart by error: empty when no definition fits, and
        // a message when one fits but is faulty.
        EXPECT_EQ(error, "");
    }
}

TEST_F(LanguagesTest, UsersDefinitionWinsAndFaultsAreNamed) {
    std::string dir = home + "/vedra/syntax";
    // mkdir makes one level at a time, so the parent has to come first. ASSERT is used because the
    // files below can't be written without the directories.
    ASSERT_EQ(mkdir((home + "/vedra").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    // The same name as a definition in the source tree. Its one context gives everything the class
    // error, which no C definition would do for plain code, so the colouring shows which of the
    // two was used.
    writefile(dir + "/c.syntax", "files *.c\ncontext all error\n");
    writefile(dir + "/broken.syntax", "files *.broken\ncontext all\nmatch nosuch x\n");
    writefile(dir + "/notes.syntax", "files *.notes\ncontext all\nmatch keyword (unclosed\n");
    // The files were written after SetUp, so lookups are made to start again with them in place.
    syntaxforget();
    std::string error;
    Syntax* c = syntaxfor("x.c", "", error);
    ASSERT_NE(c, nullptr) << error;
    EXPECT_EQ(c->path, dir + "/c.syntax");
    SyntaxState s = SYNTAX_START;
    // Six bytes, six error letters: the keyword, the blank and the semicolon are all covered by
    // the context's own class.
    EXPECT_EQ(classes(*c, s, "int x;"), "eeeeee");
    // The source tree's other definitions are still there.
    EXPECT_NE(syntaxbyname("python", error), nullptr);
    EXPECT_EQ(syntaxbyname("broken", error), nullptr);
    // This message is written by the definition reader, so it can be compared in full. For
    // notes.syntax the part after the line number comes from the regex compiler and is left out.
    EXPECT_EQ(error, dir + "/broken.syntax line 3: unknown class \"nosuch\"");
    EXPECT_EQ(syntaxfor("a.notes", "", error), nullptr);
    EXPECT_EQ(error.rfind(dir + "/notes.syntax line 3: ", 0), 0u) << error;
    // error still holds the fault of notes.syntax from the call before, so the check that follows
    // also shows that a lookup clears it when the name is simply unknown.
    EXPECT_EQ(syntaxbyname("nosuch", error), nullptr);
    EXPECT_EQ(error, "");
}

TEST_F(LanguagesTest, DirectoryAddedLaterIsLookedAt) {
    // Has to come before the directory is added: this call makes the source tree's names known, c
    // among them, and the test is about what happens to names already found.
    std::vector<std::string> before = syntaxnames();
    ASSERT_FALSE(before.empty());
    // A directory apart from home, so its files are found through addsyntaxdir and not as the
    // user's own definitions.
    std::string dir = tempdir();
    writefile(dir + "/late.syntax", "files *.late\ncontext all comment\n");
    writefile(dir + "/c.syntax", "files *.c\ncontext all error\n");
    // No syntaxforget follows, on purpose: the new directory has to be noticed by the next lookup
    // without dropping what is already known.
    addsyntaxdir(dir);
    std::string error;
    Syntax* late = syntaxfor("x.late", "", error);
    ASSERT_NE(late, nullptr) << error;
    EXPECT_EQ(late->path, dir + "/late.syntax");
    // A name found before keeps its definition.
    Syntax* c = syntaxbyname("c", error);
    ASSERT_NE(c, nullptr) << error;
    // The c.syntax added later is passed over. This differs from the user's c.syntax in
    // UsersDefinitionWinsAndFaultsAreNamed, which was in place before the first lookup and so
    // replaced the source tree's.
    EXPECT_EQ(c->path, std::string(VEDRA_SOURCE_DIR) + "/syntax/c.syntax");
    // Two files were added but one new name: late is counted, while c was in the list before and
    // must not appear twice.
    EXPECT_EQ(syntaxnames().size(), before.size() + 1);
}

}  // namespace
