/*
 * Records keys into the keyboard macro, plays them back and checks the text, the messages and the
 * recorder's state. Control-X ( starts a recording, control-X ) ends it and control-X e plays it,
 * as often as the argument says. Recorder and player share kbdm, kbdend and kbdmode, which the
 * tests read directly and in one case set by hand.
 */
#include "support/editor.h"

#include <string>

#include "input/main.h"
#include "screen/display.h"

namespace {

using KeyboardMacroTest = EditorTest;

TEST_F(KeyboardMacroTest, RecordsRawCharactersAndReplays) {
    keys("ab\x18(\x02x\x18)");
    EXPECT_EQ(message(), "[End macro]");
    ASSERT_EQ(kbdend, 4);
    // Control-B is kept as the raw byte, without KEY_CTRL. The two keys that end the recording are
    // kept as well, but playing them does not answer "[End macro]" again.
    EXPECT_EQ(kbdm[0].code, 0x02);
    EXPECT_EQ(kbdm[1].code, 'x');
    EXPECT_EQ(kbdm[2].code, 0x18);
    EXPECT_EQ(kbdm[3].code, ')');
    EXPECT_EQ(text(), "axb");
    type("\x1b" "3\x18" "e");
    snapshot();
    run();
    EXPECT_EQ(text(), "axxxxb");
    EXPECT_NE(message(), "[End macro]");
}

TEST_F(KeyboardMacroTest, ScreenIsRedrawnOnceWhenPlaybackEnds) {
    keys("\x18(abc\x18)");
    scripted.reset_counts();
    keys("\x1b" "9\x18" "e");
    std::string expect;
    for (int i = 0; i < 10; ++i)
        expect += "abc";
    EXPECT_EQ(text(), expect);
    EXPECT_LT(scripted.flushes, 10);  // typed live, the 27 characters would need 27 updates
    EXPECT_EQ(row(0), expect);
}

TEST_F(KeyboardMacroTest, Refusals) {
    keys("\x18)");
    EXPECT_EQ(message(), "%Macro not active");
    keys("\x18(\x18(");
    EXPECT_EQ(message(), "%Macro already active");
    keys("\x18" "e");
    EXPECT_EQ(message(), "%Macro already active");
    keys("\x18)");
    keys("\x1b" "0\x18" "e");
    EXPECT_EQ(kbdmode, KBD_STOP);
}

TEST_F(KeyboardMacroTest, PlayingBeforeRecordingReadsTheKeyboard) {
    keys("\x18" "ez");
    EXPECT_EQ(text(), "z");
}

TEST_F(KeyboardMacroTest, RecordingStopsAt255Characters) {
    keys("\x18(");
    keys(std::string(260, 'q'));
    EXPECT_EQ(kbdmode, KBD_STOP);
    EXPECT_EQ(kbdend, 255);
    EXPECT_EQ(scripted.beeps, 1);
    keys("\x18)");
    EXPECT_EQ(message(), "%Macro not active");
}

TEST_F(KeyboardMacroTest, AbortStopsRecording) {
    keys("\x18(a\x07");
    EXPECT_EQ(kbdmode, KBD_STOP);
    // The abort key is recorded too, so playing the macro inserts a second a and then aborts.
    EXPECT_EQ(kbdend, 2);
    keys("\x18" "e");
    EXPECT_EQ(text(), "aa");
    EXPECT_EQ(message(), "[Aborted]");
}

TEST_F(KeyboardMacroTest, SearchEndedByAControlKeyReplaysOnce) {
    settext("ab ab ab ab ab");
    // The search leaves dot after the b, at 2, and control-F moves it to 3. Control-F both ends
    // the search and runs, yet it is recorded once: a second copy would make kbdend 7 and carry
    // each playback a character too far.
    keys("\x18(\x18s" "b\x06\x18)");  // search for b, then control-F ends it and moves on
    EXPECT_EQ(dotoffset(), 3);
    EXPECT_EQ(kbdend, 6);
    keys("\x18" "e");
    EXPECT_EQ(dotoffset(), 6);
    keys("\x1b" "2\x18" "e");
    EXPECT_EQ(dotoffset(), 12);
}

// One character can wait pushed back: it comes before a playing macro's
// keys and before the terminal's, and a recording macro does not get it.
TEST_F(KeyboardMacroTest, PushedBackCharacterComesFirstAndOnce) {
    keys("\x18(ab\x18)");
    kbdmode = KBD_PLAY;
    kbdptr = 0;
    kbdrep = 1;
    pushkey(keyevent('x'));
    pushkey(keyevent('y'));  // ignored: a character already waits
    EXPECT_TRUE(keypushed());
    EXPECT_EQ(tgetc(), 'x');
    EXPECT_FALSE(keypushed());
    EXPECT_EQ(tgetc(), 'a');
    kbdmode = KBD_RECORD;
    kbdptr = kbdend = 0;
    pushkey(keyevent('z'));
    type("q");
    EXPECT_EQ(tgetc(), 'z');
    EXPECT_EQ(tgetc(), 'q');
    EXPECT_EQ(kbdend, 1);
    EXPECT_EQ(kbdm[0].code, 'q');
    // Ends the recording state set by hand above.
    kbdmode = KBD_STOP;
}

}  // namespace
