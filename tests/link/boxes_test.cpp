// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/packetboxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A box whose nested loop delivers the next packets of a burst while it is open, as the server's
// boxes do when a flood arrives.
class nestingboxes : public packetdisplay {
  public:
    // Calls back into the outer display while this box is still open, which is what makes boxes
    // nest. The text is recorded before that, so shown lists the boxes in the order they opened.
    void showpacket(const std::string& text, const std::string&) override {
        shown.push_back(text);
        deepest = std::max(deepest, outer->depth());
        // All nested calls share next, and it is raised before the call, so each packet is
        // delivered once and the outer loops find nothing left when they resume.
        while (next < burst) {
            const std::string t = std::to_string(next++);
            outer->showpacket(t, "caption");
        }
    }
    // The two objects need each other, so this is set after both exist; it must be set before the
    // first packet is shown.
    packetboxesclass* outer = nullptr;
    int burst = 0;
    int next = 0;
    int deepest = 0;
    std::vector<std::string> shown;
};
} // namespace

TEST(PacketBoxes, AFloodNestsNoDeeperThanTheBoundAndLosesNothing) {
    nestingboxes boxes;
    packetboxesclass display(boxes, nullptr);
    boxes.outer = &display;
    boxes.burst = 1000;
    display.showpacket("first", "caption");
    EXPECT_EQ(boxes.deepest, packetboxesclass::maxdepth);
    // The first packet and the 1000 of the burst.
    ASSERT_EQ(boxes.shown.size(), 1001u);
    EXPECT_EQ(boxes.shown[0], "first");
    for (int k = 0; k < 1000; ++k)
        EXPECT_EQ(boxes.shown[k + 1], std::to_string(k)) << "in order of arrival";
    EXPECT_EQ(display.depth(), 0);
    EXPECT_EQ(display.waiting(), 0u);
}

TEST(PacketBoxes, QuittingShowsNoMoreWaitingPackets) {
    nestingboxes boxes;
    bool quitting = false;
    // Holds the flag by reference, so setting it later changes the answer.
    packetboxesclass display(boxes, [&] { return quitting; });
    boxes.outer = &display;
    boxes.burst = 20;
    quitting = false;
    display.showpacket("first", "caption");
    EXPECT_EQ(boxes.shown.size(), 21u);
    quitting = true;
    display.showpacket("late", "caption");
    EXPECT_EQ(boxes.shown.size(), 21u);
}

TEST(PacketBoxes, AWaitingQueueBeyondItsBoundIsDroppedAndCounted) {
    nestingboxes boxes;
    packetboxesclass display(boxes, nullptr);
    boxes.outer = &display;
    // Some of the burst may open as nested boxes instead of waiting, so the test asks for some
    // drops, not exactly 100, and checks that shown and dropped add up.
    boxes.burst = static_cast<int>(packetboxesclass::maxwaiting) + 100;
    display.showpacket("first", "caption");
    EXPECT_GT(display.dropped(), 0u);
    EXPECT_EQ(boxes.shown.size() + display.dropped(), static_cast<std::size_t>(boxes.burst) + 1);
    EXPECT_EQ(boxes.deepest, packetboxesclass::maxdepth);
}
