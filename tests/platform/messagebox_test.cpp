// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes found and answered with xdotool, as a person (or a test of the server) does.
#include "platform/platform.h"
#include "tests/platform/support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <sstream>
#include <unistd.h>

namespace {

// Opens message boxes and checks the answer each script gives them. messagebox returns only once
// its box is answered or closed, so beside first starts a shell script on a second thread, which
// finds the window by its caption and types, clicks or measures, while the test thread sits inside
// messagebox. The test then reads the script's exit status and output from the future, here as one
// of these. A script ends only when no box is left open, or after it has closed the leftovers. The
// last test needs no such script: it runs the peer program without a display.
struct scriptresult {
    int status;
    std::string output;
};

// Runs a shell script beside the box: $w is the box window once it is there. Boxes the script left
// open are closed after two seconds (status 8), so a missed answer fails the test instead of hanging it.
std::future<scriptresult> beside(const std::string& caption, const std::string& script) {
    // The caption lands inside a quoted search pattern, so it must hold no single quote or pattern
    // characters. Status 9 means no box appeared within five seconds. The script runs in a
    // subshell, so an exit inside it ends only that part, and its status is passed on once the
    // boxes are gone.
    std::string command = "w=$(timeout 5 xdotool search --sync --name '^" + caption +
                          "$' | head -1); [ -n \"$w\" ] || exit 9; (" + script +
                          "); s=$?; for i in $(seq 100); do xdotool search --classname '^corvanemessagebox$' "
                          ">/dev/null || exit $s; sleep 0.02; done; for b in $(xdotool search --classname "
                          "'^corvanemessagebox$'); do xdotool windowclose $b; done; exit 8";
    // launch::async is needed: a deferred task would start only at get(), which the tests reach
    // after messagebox has returned, so nothing would answer the box. The command is captured by
    // copy because beside returns while the task still runs.
    return std::async(std::launch::async, [command] {
        scriptresult result;
        result.status = shell(command, &result.output);
        return result;
    });
}

// Clicks the button at index of count in the box $w (the buttons sit centred along the bottom).
std::string clickbutton(int index, int count) {
    // Buttons are taken as 84 wide with gaps of 10, so each starts 94 after the last and 42
    // reaches its middle. For index 1 of 2 in a box 300 wide: the row is 178, its left edge (300 -
    // 178) / 2 = 61, and x = 61 + 94 + 42 = 197.
    return "eval $(xdotool getwindowgeometry --shell $w); x=$(( (WIDTH - (" + std::to_string(count) +
           " * 84 + " + std::to_string(count - 1) + " * 10)) / 2 + " + std::to_string(index) +
           " * 94 + 42 )); xdotool mousemove --window $w $x $((HEIGHT - 30)) click 1";
}

// The box has the keyboard focus on its own: keys typed then go to it.
const std::string waitforfocus =
    "for i in $(seq 50); do [ \"$(xdotool getwindowfocus)\" = \"$w\" ] && break; sleep 0.02; done; ";

TEST(MessageBox, AnswersByKeyboardMouseAndClosing) {
    struct answering {
        uint32_t style;
        std::string action;
        int answer;
    };
    // Escape and closing give OK on a box with one button and No on a yes/no box. Tab moves from
    // Yes to No before Return, while Right then Left ends on Yes again. The icon and topmost
    // styles must not change the answers.
    const answering cases[] = {
        {mbok, "xdotool key Return", idok},
        {mbok, "xdotool key Escape", idok},
        {mbok, "xdotool windowclose $w", idok},
        {mbyesno, "xdotool key Return", idyes},
        {mbyesno, "xdotool key space", idyes},
        {mbyesno, "xdotool key Escape", idno},
        {mbyesno, "xdotool key y", idyes},
        {mbyesno | mbiconerror, "xdotool key n", idno},
        {mbyesno, "xdotool key Tab Return", idno},
        {mbyesno, "xdotool key Right Left Return", idyes},
        {mbyesno, "xdotool windowclose $w", idno},
        {mbyesno, clickbutton(1, 2), idno},
        {mbyesno | mbtopmost | mbtaskmodal, clickbutton(0, 2), idyes},
        {mbok, clickbutton(0, 1), idok},
    };
    for (const answering& c : cases) {
        auto script = beside("Answer me", waitforfocus + c.action);
        int answer = messagebox(0, "Do you?", "Answer me", c.style);
        // get() waits for the script to end, so its search for leftover boxes cannot run into the
        // next case's box.
        EXPECT_EQ(script.get().status, 0) << c.action;
        EXPECT_EQ(answer, c.answer) << c.action << " style " << c.style;
        EXPECT_EQ(openmessageboxes(), 0);
    }
}

// Height, red icon pixels and black text pixels of the box $w, one per line.
const std::string measure =
    "xdotool getwindowgeometry --shell $w | sed -n 's/HEIGHT=//p'; "
    "xwd -silent -id $w | convert xwd:- -depth 8 txt:- > /tmp/box$$.txt; "
    "grep -ci '#C62828' /tmp/box$$.txt; grep -ci '#000000' /tmp/box$$.txt; rm -f /tmp/box$$.txt; ";

// Reading stops at the first word that is not a number, so a failed measurement shows up as fewer
// than three values.
std::vector<long> numbers(const std::string& text) {
    std::vector<long> values;
    std::istringstream lines(text);
    long value;
    while (lines >> value) {
        values.push_back(value);
    }
    return values;
}

TEST(MessageBox, ShowsTheCaptionTheTextAndTheErrorIcon) {
    auto plain =
        beside("Plain", waitforfocus + "xdotool getwindowname $w; " + measure + "xdotool key Return");
    EXPECT_EQ(messagebox(0, "one line", "Plain", mbok), idok);
    auto error = beside("Corvane Server: Clients Connected: 1", measure + "xdotool key n");
    EXPECT_EQ(messagebox(0, "first\nsecond\nthird", "Corvane Server: Clients Connected: 1",
                         mbtopmost | mbtaskmodal | mbiconerror | mbyesno),
              idno);

    scriptresult plainresult = plain.get();
    ASSERT_EQ(plainresult.output.rfind("Plain\n", 0), 0u) << plainresult.output;
    // Skips the six bytes of "Plain" and its newline, which the assertion above has checked; the
    // height, red count and black count follow.
    std::vector<long> plainfigures = numbers(plainresult.output.substr(6));
    std::vector<long> errorfigures = numbers(error.get().output);
    ASSERT_EQ(plainfigures.size(), 3u);
    ASSERT_EQ(errorfigures.size(), 3u);
    EXPECT_GT(errorfigures[0], plainfigures[0]) << "three lines make a taller box";
    EXPECT_EQ(plainfigures[1], 0) << "no icon without the style";
    EXPECT_GT(errorfigures[1], 200) << "the error icon";
    EXPECT_GT(plainfigures[2], 20) << "the text is drawn";
}

TEST(MessageBox, ADestructionForgedByAnotherProgramLeavesTheBoxOpen) {
    // The pause gives the box time to act on the forged event. If the window can then no longer be
    // found, the script ends with status 3 and never types y.
    auto script = beside("Forged", waitforfocus + peerpath() +
                                       " forge-destroy $w; sleep 0.3; xdotool search --name '^Forged$' "
                                       ">/dev/null || exit 3; xdotool key y");
    int answer = messagebox(0, "forged", "Forged", mbyesno);
    EXPECT_EQ(script.get().status, 0) << "the box was gone before it was answered";
    EXPECT_EQ(answer, idyes);
}

TEST(MessageBox, KeepsDispatchingAndNestsBoxesFromProcedures) {
    uint32_t ping = registermessage("corvanetestping");
    std::vector<std::string> events;
    windowhandle window =
        createwindow("corvane box owner", 0, 0, 10, 10, false,
                     [&](windowhandle, uint32_t message, uint32_t wparam, uint32_t lparam) {
                         if (message != ping) {
                             return;
                         }
                         events.push_back("ping " + std::to_string(lparam));
                         // wparam picks the action: "0 5" only records ping 5, while "1 6" records
                         // ping 6 and opens the inner box from within this call. The outer
                         // messagebox is still running below it, hence "boxes 1", and cannot
                         // return before the inner one does.
                         if (wparam == 1) {
                             events.push_back("boxes " + std::to_string(openmessageboxes()));
                             int answer = messagebox(0, "inner", "Inner", mbok);
                             events.push_back("inner " + std::to_string(answer));
                         }
                     });
    std::string post = peerpath() + " post " + std::to_string(window) + " corvanetestping ";
    // A posted message from another program while the box is open, then one that opens a box
    // inside; the inner box is answered first, and the outer one gets the keyboard back.
    auto script =
        beside("Outer", waitforfocus + post + "0 5; " + post + "1 6; " +
                            "i=$(timeout 5 xdotool search --sync --name '^Inner$' | head -1); "
                            "xdotool key n; sleep 0.1; xdotool key Return; w=$(xdotool search --name "
                            "'^Outer$' | head -1); " +
                            waitforfocus + "xdotool key n");
    int outer = messagebox(0, "outer", "Outer", mbyesno);
    events.push_back("outer " + std::to_string(outer));
    EXPECT_EQ(script.get().status, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"ping 5", "ping 6", "boxes 1", "inner 1", "outer 7"}));
    destroywindow(window);
}

TEST(MessageBox, GivesTheKeyboardBackToTheWindowThatHadIt) {
    windowhandle game = createwindow("corvane game", 0, 0, 300, 200, true, nullptr);
    ASSERT_TRUE(pumpuntil([&] { return focuswindow(game); }));
    // After the box is answered the test thread only waits in get() and pumps no messages, so the
    // focus must be back without further help from the test.
    auto script = beside("Passing", waitforfocus + "xdotool key Return; sleep 0.1; xdotool getwindowfocus");
    messagebox(0, "text", "Passing", mbok);
    scriptresult result = script.get();
    EXPECT_EQ(result.output, std::to_string(game) + "\n");
    destroywindow(game);
}

TEST(MessageBox, AQuitClosesTheBoxAndStaysPending) {
    // Must come before the script starts: without a handler, SIGTERM would end the test program
    // itself, whose process id the script is given.
    installterminationhandlers();
    auto script = beside("Quit me", "kill -TERM " + std::to_string(getpid()));
    EXPECT_EQ(messagebox(0, "text", "Quit me", mbyesno), idno);
    EXPECT_EQ(script.get().status, 0);
    EXPECT_TRUE(pumpmessages());
}

TEST(MessageBox, ForeignTextCannotUpsetTheBox) {
    std::string bytes;
    for (int i = 0; i < 2048; ++i) {
        // Gives 1 to 255 and never zero, which would cut the text short at c_str(). It starts 14,
        // 28, 42, and since 7919 leaves 14 modulo 255, which shares no factor with 255, each value
        // turns up within the first 255 steps.
        bytes += char((i * 7919 + 13) % 255 + 1);
    }
    std::string accents;
    for (int i = 0; i < 2000; ++i) {
        accents += "\xc3\xa9";
    }
    const std::string texts[] = {
        bytes + std::string(300, '\n') + "end", // any byte, and more lines than the screen holds
        accents,                                // one word of two-byte letters, wider than the screen
        std::string(3000, ' '),
        "",
        "\xe2\x82", // cut inside a letter
    };
    for (const std::string& text : texts) {
        auto script = beside(
            "Forged", "xdotool getwindowgeometry --shell $w | grep -E 'WIDTH|HEIGHT'; xdotool key Return");
        EXPECT_EQ(messagebox(0, text.c_str(), "Forged", mbok), idok);
        scriptresult result = script.get();
        std::vector<long> size;
        for (const char* key : {"WIDTH=", "HEIGHT="}) {
            size_t at = result.output.find(key);
            ASSERT_NE(at, std::string::npos) << result.output;
            size.push_back(std::stol(result.output.substr(at + strlen(key))));
        }
        EXPECT_LE(size[0], 1024) << "the box fits the screen";
        EXPECT_LE(size[1], 768);
    }
}

TEST(MessageBox, WithoutADisplayTheBoxGoesToStandardError) {
    std::string output;
    // The peer prints the number messagebox returned, after the box's text has gone to standard
    // error; 2>&1 joins both into one output. The 7 is the same answer that n gives on the outer
    // yes/no box in the nesting test.
    EXPECT_EQ(shell("env -u DISPLAY " + peerpath() + " box 'No screen' 'text here' 4 2>&1", &output), 0);
    EXPECT_EQ(output, "No screen: text here\n7\n");
}

} // namespace
