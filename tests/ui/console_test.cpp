// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "common/charmap.h"
#include "common/virtualkeys.h"
#include "tests/ui/uiworld.h"

namespace {

// Drives a console in a uiworld by virtual keys and checks the line, the messages, the player's
// colour and the link. The type and enterline helpers turn text into key presses through
// typedcharacter, while the first test compares the console with a table written out by hand.
// Shift is state in w.keydown, so it has to be set before a key is pressed and released
// afterwards. Tab toggles the console, so a test must know whether it is open before pressing it;
// Return sends the line and closes it.
struct Console : ::testing::Test {
    uiworld w;

    // Types each character with the key (and Shift) that gives it.
    void type(const std::string& text) {
        for (char c : text) {
            bool found = false;
            // The found flag keeps the key to one press even though the Shift loop runs on. Space
            // gives the same character with and without Shift, so without the flag it would be
            // typed twice.
            for (int key = 0; key < 256 && !found; ++key)
                for (bool shift : {false, true})
                    if (!found && typedcharacter(key, shift) == c) {
                        w.keydown[vkshift] = shift;
                        w.console.presskey(key);
                        found = true;
                    }
            // A fatal assertion returns from the function it stands in, so this helper has to
            // return void.
            ASSERT_TRUE(found) << "no key types '" << c << "'";
        }
        // Release Shift, or a text ending in a shifted character such as '~' would leave it held
        // for the keys that follow.
        w.keydown[vkshift] = 0;
    }
    // Expects a closed console, since Tab would close an open one and drop its line. Return closes
    // it again, so calls can follow one another.
    void enterline(const std::string& text) {
        w.console.presskey(vktab);
        type(text);
        w.console.presskey(vkreturn);
    }
};

// The whole key-to-character table, pressed key by key through the open console: a key outside
// the table types nothing, and each in it types its own character for either state of Shift.
TEST_F(Console, EveryKeyTypesTheCharacterOfTheTableWithAndWithoutShift) {
    struct row {
        // The range includes both ends and key - first indexes the strings, so each needs last -
        // first + 1 characters: ten for 0x30 to 0x39.
        int first, last; // virtual keys first to last, one character each
        const char* plain;
        const char* shifted;
    };
    const row table[] = {
        {0x30, 0x39, "0123456789", ")!@#$%^&*("},
        {0x41, 0x5A, "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {0x20, 0x20, " ", " "},
        {0xBB, 0xBB, "=", "+"},
        {0xBC, 0xBC, ",", "<"},
        {0xBD, 0xBD, "-", "_"},
        {0xBE, 0xBE, ".", ">"},
        {0xBF, 0xBF, "/", "?"},
        {0xC0, 0xC0, "`", "~"},
        {0xDC, 0xDC, "\\", "|"},
    };
    // The closing Tab discards the line, so the second pass starts from an empty one.
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "with Shift" : "without Shift");
        std::string expected;
        w.console.presskey(vktab);
        w.keydown[vkshift] = shift;
        // The table yields 44 characters per pass, well under the cap of 260, so nothing is lost
        // to the limit.
        for (int key = 0; key < 256; ++key) {
            // The console's own keys: they close, send and delete.
            if (key == vktab || key == vkreturn || key == vkbackspace)
                continue;
            for (const row& r : table)
                if (key >= r.first && key <= r.last)
                    expected += (shift ? r.shifted : r.plain)[key - r.first];
            w.console.presskey(key);
        }
        w.keydown[vkshift] = 0;
        EXPECT_EQ(w.console.line(), expected);
        w.console.presskey(vktab);
    }
}

TEST_F(Console, CommandLinesShowTheirResultMessageAndOnlyAGoodOneRepaints) {
    struct {
        const char* line;
        const char* message;     // "" for none
        double red, green, blue; // the colour after the line; 0.5 grey when unchanged
    } cases[] = {
        {"!repaint 1 0 0", "", 1, 0, 0},
        {"!repaint 0.25 .5 1.", "", 0.25, 0.5, 1},
        {"!repaint 1  0.5", "", 1, 0, 0.5}, // the empty word between two spaces is a 0
        {"!repaint 0 0 1 extra words", "", 0, 0, 1},
        {"!repaint 1 0", "Missing Value", 0.5, 0.5, 0.5},
        {"!repaint 1 0 ", "Missing Value", 0.5, 0.5, 0.5},
        {"!repaint", "Missing Value", 0.5, 0.5, 0.5},
        {"!repaint 1 0 x", "Invalid Value", 0.5, 0.5, 0.5},
        {"!repaint 1 0 -1", "Invalid Value", 0.5, 0.5, 0.5},
        {"!repaint 1 0 1.5", "Value Out Of Range", 0.5, 0.5, 0.5},
        {"!repaint 2 x 0", "Value Out Of Range", 0.5, 0.5, 0.5}, // the values are checked in order
        {"!Repaint 1 0 0", "Invalid Command", 0.5, 0.5, 0.5},
        {"! repaint 1 0 0", "Invalid Command", 0.5, 0.5, 0.5},
        {"!", "Invalid Command", 0.5, 0.5, 0.5},
        {"!paint 1 0 0", "Invalid Command", 0.5, 0.5, 0.5},
    };
    for (const auto& c : cases) {
        // Back to grey for each case; otherwise the colour of an earlier good line could pass for
        // a change, or hide one.
        w.player().setcolour(0.5, 0.5, 0.5);
        // Messages of earlier cases may still be listed, so a silent command is recognised by an
        // unchanged count and not by an empty list.
        std::size_t before = w.messages.list().size();
        enterline(c.line);
        if (*c.message) {
            EXPECT_EQ(w.newest(), c.message) << c.line;
            EXPECT_EQ(w.messages.list().front()->duration, 4000);
        } else {
            EXPECT_EQ(w.messages.list().size(), before) << c.line;
        }
        EXPECT_DOUBLE_EQ(w.player().colour[0], c.red) << c.line;
        EXPECT_DOUBLE_EQ(w.player().colour[1], c.green) << c.line;
        EXPECT_DOUBLE_EQ(w.player().colour[2], c.blue) << c.line;
        EXPECT_EQ(w.world.inputmode, 0) << c.line;
        EXPECT_EQ(w.console.linelength, 0u);
        EXPECT_TRUE(w.link.sent.empty()) << "a command is never sent: " << c.line;
    }
}

// A word may be as long as the whole line; each is read whole, never cut at a fixed size.
TEST_F(Console, WordsAsLongAsTheLineAreReadWhole) {
    // Called directly, because a typed line is capped at 260 characters. The command comes without
    // its leading '!'.
    EXPECT_EQ(w.console.runcommand(std::string(2000, 'r')), commandinvalid);
    // This is 1e-1501, far below the smallest double, so it reads as 0 and is still in range.
    std::string tiny = "0." + std::string(1500, '0') + "1";
    EXPECT_EQ(w.console.runcommand("repaint " + tiny + " " + tiny + " 1"), commanddone);
    EXPECT_DOUBLE_EQ(w.player().colour[0], 0.0);
    std::string huge = "1" + std::string(400, '0'); // beyond a double: above 1 all the same
    EXPECT_EQ(w.console.runcommand("repaint 1 " + huge + " 0"), commandoutofrange);
    EXPECT_EQ(w.console.runcommand("repaint 1 0 " + std::string(1000, '.')), commanddone);
}

TEST_F(Console, OtherLinesGoToTheLinkAndTheEmptyLineSendsNoText) {
    enterline("Hello all");
    enterline("");
    // The empty line still reaches the link, as an empty string, so two entries are expected.
    ASSERT_EQ(w.link.sent.size(), 2u);
    EXPECT_EQ(w.link.sent[0], "Hello all");
    EXPECT_EQ(w.link.sent[1], "");
    EXPECT_EQ(w.world.inputmode, 0);
}

TEST_F(Console, TabOpensAndClosesDiscardingTheLineAndIsDeafInTheDockMenu) {
    w.console.presskey(vktab);
    // The input mode is 0 in flight, 1 in the dock menu and 2 while the console is open.
    EXPECT_EQ(w.world.inputmode, 2);
    type("abc");
    w.console.presskey(vktab);
    EXPECT_EQ(w.world.inputmode, 0);
    EXPECT_EQ(w.console.linelength, 0u);
    // Closed, the console takes no typing.
    type("x");
    EXPECT_EQ(w.console.linelength, 0u);
    // Set by hand: the mode alone is enough to make the console ignore Tab.
    w.world.inputmode = 1;
    w.console.presskey(vktab);
    EXPECT_EQ(w.world.inputmode, 1);
}

TEST_F(Console, BackspaceShortensTheLineAndDoesNothingWhenEmpty) {
    w.console.presskey(vktab);
    type("ab");
    w.console.presskey(vkbackspace);
    EXPECT_EQ(w.console.line(), "a");
    w.console.presskey(vkbackspace);
    // The line is already empty here; this press must neither shorten it further nor close the
    // console.
    w.console.presskey(vkbackspace);
    EXPECT_EQ(w.console.line(), "");
    EXPECT_EQ(w.world.inputmode, 2);
    type("Q!~");
    EXPECT_EQ(w.console.line(), "Q!~");
    // Keys that type nothing are ignored (semicolon, brackets, F1).
    for (int key : {0xBA, 0xDB, 0x70})
        w.console.presskey(key);
    EXPECT_EQ(w.console.line(), "Q!~");
}

TEST_F(Console, TheLineIsCappedAt260AndEchoedWhole) {
    w.console.presskey(vktab);
    type(std::string(300, 'a'));
    // 300 characters were typed; the last 40 are dropped and the first 260 kept.
    EXPECT_EQ(w.console.linelength, consoleclass::maxline);
    w.console.drawline();
    std::string echo = "[:>" + std::string(260, 'a');
    EXPECT_EQ(w.newest(), echo);
    // An echo lasts 1 where a command's result lasts 4000, so it is gone by the next step.
    EXPECT_EQ(w.messages.list().front()->duration, 1);
    w.console.presskey(vkreturn);
    ASSERT_EQ(w.link.sent.size(), 1u);
    EXPECT_EQ(w.link.sent[0], std::string(260, 'a'));
}

TEST_F(Console, TheEchoIsShownOncePerStepOnlyWhileOpen) {
    w.console.drawline();
    EXPECT_TRUE(w.messages.list().empty());
    w.console.presskey(vktab);
    type("hi");
    w.console.drawline();
    EXPECT_EQ(w.newest(), "[:>hi");
    // The console is still open, yet the echo has expired: keeping it visible takes a new drawline
    // call in each step.
    w.world.update(16);
    EXPECT_TRUE(w.messages.list().empty());
}

} // namespace
