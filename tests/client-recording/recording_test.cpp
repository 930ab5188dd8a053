// SPDX-License-Identifier: GPL-3.0-or-later
// Recorded games read back as they were written, and every bad line is refused with its number;
// screenshot names and headers.
#include "client/shell/app/screenshot.h"
#include "client/shell/recording/recording.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

const char* head = "# corvane recording 1 screen 1024x768 sound silent\n";

bool read(const std::string& text, recordingclass& recording, std::string& error) {
    std::istringstream in(text);
    return readrecording(in, recording, error);
}

} // namespace

TEST(Recording, WrittenPassesReadBackWithTheirKeysStepsSendsAndFrames) {
    std::ostringstream out;
    recorderclass recorder(out);
    recorder.settings(recordingsettings(1024, 768, "silent"));
    recorder.message(4000, "music/first song.mod", -0.25);
    // Messages and presses are recorded before the pass that owns them: the message above reads
    // back in passes[0], and the key pressed after this call but before pass(true) reads back in
    // passes[1].
    recorder.pass(false);
    recorder.press(0x7B, -1);
    recorder.pass(true);
    unsigned char held[256] = {};
    // One step of 1 ms is the only content the reader accepts for the first pass after log-on; a
    // 16 in its place is among the refused cases below.
    recorder.step(1, held);
    recorder.frame();
    recorder.press(0x7A, 3);
    recorder.pass(true);
    // The index is the key code and a nonzero byte means held. The step reads back as a list of
    // codes in rising order, here 0x28 (40) and then 87.
    held[0x28] = held[87] = 1;
    // A send and a message given between pass and step belong to the step that follows, so both
    // turn up in steps[0] and steps[1] has no send.
    recorder.send(2);
    recorder.message(4000, "music/next\nsong.mod", 0.1);
    recorder.step(200, held);
    // The reader checks a pass's steps against the frame timing: 200 then 50 passes for 250 ms,
    // while 200, 50, 200 for 450 ms is refused in the next test.
    recorder.step(50, held);
    recordingclass recording;
    std::string error;
    ASSERT_TRUE(read(out.str(), recording, error)) << error << "\n" << out.str();
    EXPECT_EQ(recording.settings, "screen 1024x768 sound silent");
    ASSERT_EQ(recording.passes.size(), 3u);
    EXPECT_FALSE(recording.passes[0].running);
    ASSERT_EQ(recording.passes[0].messages.size(), 1u);
    EXPECT_EQ(recording.passes[0].messages[0].text, "music/first song.mod");
    EXPECT_EQ(recording.passes[0].messages[0].duration, 4000);
    EXPECT_EQ(recording.passes[0].messages[0].xoffset, -0.25);
    ASSERT_EQ(recording.passes[1].presses.size(), 1u);
    EXPECT_EQ(recording.passes[1].presses[0].key, 0x7B);
    EXPECT_TRUE(recording.passes[1].frame);
    const recordedpass& last = recording.passes[2];
    ASSERT_EQ(last.presses.size(), 1u);
    EXPECT_EQ(last.presses[0].senddraws, 3);
    ASSERT_EQ(last.steps.size(), 2u);
    EXPECT_EQ(last.steps[0].step.keys, (std::vector<int>{0x28, 87}));
    EXPECT_EQ(last.steps[0].senddraws, std::vector<int>{2});
    EXPECT_TRUE(last.steps[1].senddraws.empty());
    ASSERT_EQ(last.steps[0].messages.size(), 1u);
    EXPECT_EQ(last.steps[0].messages[0].text, "music/next?song.mod")
        << "a line end in a name stays on its line";
    // 0.1 has no exact binary form and this comparison is exact, so the offset must be written
    // with enough digits to give back the same double.
    EXPECT_EQ(last.steps[0].messages[0].xoffset, 0.1);
    EXPECT_FALSE(last.frame);
}

TEST(Recording, BadLinesAreRefusedWithTheirNumber) {
    struct badcase {
        std::string text;
        std::string message; // the start of the complaint
    } cases[] = {
        {"", "line 1: an empty file"},
        {"16 0x28\n", "line 1: not a recording"},
        {"# corvane recording 2 screen 1x1 sound silent\n", "line 1: a recording of another version"},
        {std::string(head) + "# pass run\n16\n",
         "line 2: the first pass after log-on must hold one step of 1 ms"},
        {std::string(head) + "# pass run\n1\n# pass run\n200\n50\n200\n",
         "line 4: the steps of this pass are not the ones the frame timing makes of its 450 ms"},
        {std::string(head) + "# pass logon\n1\n", "line 3: a step outside a pass after log-on"},
        {std::string(head) + "# pass run\n1\n# pass logon\n",
         "line 4: a log-on pass after the game has started"},
        {std::string(head) + "# pass run\n1\n# frame\n# frame\n", "line 5: a second frame in one pass"},
        {std::string(head) + "# pass run\n1\n# frame\n2\n", "line 5: a step after the pass's frame"},
        {std::string(head) + "# pass logon\n# frame\n", "line 3: a frame outside a pass after log-on"},
        {std::string(head) + "# key 0x7A send many\n", "line 2: the send's draws \"many\""},
        {std::string(head) + "# key 300\n", "line 2: the key \"300\""},
        {std::string(head) + "# pass\n", "line 2: a pass line is"},
        {std::string(head) + "# pass run\n1 0x28 banana\n", "line 3: the key \"banana\""},
        {std::string(head) + "# pass run\n# send 1\n", "line 3: a send line that no step follows"},
        {std::string(head) + "# key 123\n", "line 2: key lines that no pass follows"},
        {std::string(head) + "# message 4000\n", "line 2: a message line is"},
        {std::string(head) + "# message 4000 left text\n", "line 2: the message's x offset \"left\""},
    };
    for (const badcase& c : cases) {
        recordingclass recording;
        std::string error;
        EXPECT_FALSE(read(c.text, recording, error)) << c.text;
        // Only the start is compared, which leaves the wording after it free. An error shorter
        // than the expected start gives a shorter substring and fails the check without throwing.
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << c.text;
    }
}

// A stream that gives its text and then fails, as a file on a failing disc or a folder does.
struct failingbuf : std::stringbuf {
    explicit failingbuf(const std::string& text) : std::stringbuf(text) {}
    // Called when the buffer has no characters left to read. The whole text is handed out first,
    // and the end that would follow becomes an exception. The istream catches it and sets badbit,
    // so the reader meets a failed stream instead of a normal end of file.
    int_type underflow() override {
        const int_type c = std::stringbuf::underflow();
        if (c == traits_type::eof())
            throw std::ios_base::failure("read error");
        return c;
    }
};

TEST(Recording, AReadErrorIsRefusedRatherThanTakenForTheEnd) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "line 1: the file could not be read"},
        {std::string(head) + "# pass run\n1\n", "line 4: the file could not be read from here on"},
    };
    for (const auto& c : cases) {
        // The stream keeps only a pointer to this buffer, so the buffer is declared first and
        // outlives it.
        failingbuf buffer(c.text);
        std::istream in(&buffer);
        recordingclass recording;
        std::string error;
        EXPECT_FALSE(readrecording(in, recording, error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
}

// Three digits is a minimum width, not a limit: 7 is padded to 007, while 1000 keeps all four
// digits.
TEST(Screenshot, NamesHaveThreeDigitsBelowAThousand) {
    EXPECT_EQ(screenshotname(0), "screenshot000.tga");
    EXPECT_EQ(screenshotname(7), "screenshot007.tga");
    EXPECT_EQ(screenshotname(42), "screenshot042.tga");
    EXPECT_EQ(screenshotname(123), "screenshot123.tga");
    EXPECT_EQ(screenshotname(1000), "screenshot1000.tga");
}

TEST(Screenshot, FileHoldsTheHeaderThenBlueGreenRedBottomRowFirst) {
    const unsigned char rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    std::vector<unsigned char> file = screenshotfile(3, 2, rgb);
    ASSERT_EQ(file.size(), 18u + 18u);
    const std::vector<unsigned char> header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0};
    EXPECT_EQ(std::vector<unsigned char>(file.begin(), file.begin() + 18), header);
    // The first pixel 1, 2, 3 is stored as 3, 2, 1 directly after the 18 header bytes. Rows keep
    // the order they were given in, so the last byte is 16, the red of the last pixel 16, 17, 18.
    EXPECT_EQ(file[18], 3);
    EXPECT_EQ(file[19], 2);
    EXPECT_EQ(file[20], 1);
    EXPECT_EQ(file.back(), 16);
    // Width is stored low byte first in bytes 12 and 13. 1024 is 4 x 256, so the high byte is 4,
    // which the 3 pixel image cannot show.
    EXPECT_EQ(screenshotfile(1024, 768, std::vector<unsigned char>(1024 * 768 * 3).data())[13], 4);
}
