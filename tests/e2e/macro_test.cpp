/*
 * Checks macros from both sources, the start-up file vedra.rc in the home directory and keys
 * recorded while typing, by the text or message they leave on screen.
 */
#include <gtest/gtest.h>

#include "e2e/session.h"

namespace {

TEST(Macros, StartUpFileStoresMacroAndBindsIt) {
    SessionOptions o;
    o.home = tempdir();
    writefile(o.home + "/vedra.rc",
              "; a stored macro bound to control-X 3\n"
              "1 store-macro\n"
              "  insert-string \"hello, \"\n"
              "  insert-string world\n"
              "!endm\n"
              "bind-to-key execute-macro-1 ^X3\n"
              "set %greeting yes\n"
              "!if &seq %greeting yes\n"
              "  add-global-mode wrap\n"
              "!endif\n");
    Session s(o);
    // WRAP appears only if %greeting was set and the !if branch ran; seeing it also shows that the
    // lines above, with the key binding, have been carried out.
    ASSERT_TRUE(s.wait_contains(22, "(WRAP) == main")) << s.screen();
    s.send("\x18" "3");
    ASSERT_TRUE(s.wait_row(0, "hello, world")) << s.screen();
}

TEST(Macros, KeyboardMacroRecordsAndReplays) {
    Session s;
    ASSERT_TRUE(s.wait_contains(22, "VedraWrite")) << s.screen();
    s.send("\x18(ab\x18)");
    ASSERT_TRUE(s.wait_row(23, "[End macro]")) << s.screen();
    // "ab" was inserted once while recording, and argument 3 replays it three times: 2 + 3 * 2 = 8
    // characters.
    s.send("\x1b" "3\x18" "e");
    ASSERT_TRUE(s.wait_row(0, "abababab")) << s.screen();
}

TEST(Macros, FailingStartUpLineShowsItsMessage) {
    SessionOptions o;
    o.home = tempdir();
    writefile(o.home + "/vedra.rc", "no-such-command\n");
    Session s(o);
    ASSERT_TRUE(s.wait_row(23, "[No such Function]")) << s.screen();
}

}  // namespace
