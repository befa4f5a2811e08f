/*
 * Checks LayoutPanes, a pure function from window and pane sizes to rectangles, against a table of
 * five window states. It also checks PaneSizes, which keeps the left width and bottom height
 * between layouts as splitters are dragged and panes toggled. Every input comes from input(),
 * which fixes the client area and bar sizes, so each expected rectangle can be worked out by hand.
 * The toggle test feeds the sizes LayoutPanes returns back into PaneSizes, the way a window does
 * between layouts.
 */
#include "app/panelayout.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

// A 923 x 568 client area: toolbar 28, status bar 22, splitter bars 4 thick, search box 22.
PaneLayoutInput input(double left, double bottom, bool leftTicked, bool bottomTicked)
{
    // Only the two pane sizes and their ticks vary between cases; every other dimension is fixed
    // here so the table's numbers stay comparable.
    PaneLayoutInput in;
    in.clientWidth = 923;
    in.clientHeight = 568;
    in.toolbarHeight = 28;
    in.statusHeight = 22;
    in.splitter1Width = 4;
    in.splitter2Height = 4;
    in.searchBoxHeight = 22;
    in.leftWidth = left;
    in.bottomHeight = bottom;
    in.leftTicked = leftTicked;
    in.bottomTicked = bottomTicked;
    return in;
}

// One row of the layout table: the input, the sizes LayoutPanes should report back, and every
// rectangle it should place.
struct LayoutCase {
    const char* name;
    PaneLayoutInput in;
    // The sizes after layout, which are 0 for a pane that is unticked even when the input asked
    // for more.
    double leftWidth, bottomHeight;
    QRect leftPane, leftTree, wordList, bottomPane, group2, splitter1, splitter2, documentArea, editor;
};

TEST(LayoutPanes, Table)
{
    const QList<LayoutCase> cases = {
        // P = 568 - 80 - 22 - 28 - 4 + 2 = 436; bottom top = 568 - 22 - 80 = 466.
        {"both panes shown", input(184, 80, true, true), 184, 80,
         QRect(0, 28, 184, 436), QRect(0, 0, 184, 416), QRect(0, 22, 184, 394),
         QRect(0, 466, 923, 80), QRect(0, 20, 923, 80), QRect(184, 28, 4, 436),
         QRect(0, 464, 923, 4), QRect(188, 28, 735, 436), QRect(0, 60, 735, 376)},
        {"left pane hidden keeps its splitter at the edge", input(300, 80, false, true), 0, 80,
         QRect(0, 28, 0, 436), QRect(0, 0, 0, 416), QRect(0, 22, 0, 394),
         QRect(0, 466, 923, 80), QRect(0, 20, 923, 80), QRect(0, 28, 4, 436),
         QRect(0, 464, 923, 4), QRect(4, 28, 919, 436), QRect(0, 60, 919, 376)},
        // P = 568 - 0 - 22 - 28 - 4 + 2 = 516.
        {"bottom pane hidden", input(184, 120, true, false), 184, 0,
         QRect(0, 28, 184, 516), QRect(0, 0, 184, 496), QRect(0, 22, 184, 474),
         QRect(0, 546, 923, 0), QRect(0, 20, 923, 0), QRect(184, 28, 4, 516),
         QRect(0, 544, 923, 4), QRect(188, 28, 735, 516), QRect(0, 60, 735, 456)},
        // The document area ends 2 pixels above the status bar: 28 + 516 = 568 - 22 - 2.
        {"both panes hidden", input(184, 80, false, false), 0, 0,
         QRect(0, 28, 0, 516), QRect(0, 0, 0, 496), QRect(0, 22, 0, 474),
         QRect(0, 546, 923, 0), QRect(0, 20, 923, 0), QRect(0, 28, 4, 516),
         QRect(0, 544, 923, 4), QRect(4, 28, 919, 516), QRect(0, 60, 919, 456)},
        // 923 - 200.9 - 4 = 718.1 and 200.9 + 4 = 204.9 are cut, not rounded.
        {"fractions are cut", input(200.9, 80, true, true), 200.9, 80,
         QRect(0, 28, 200, 436), QRect(0, 0, 200, 416), QRect(0, 22, 200, 394),
         QRect(0, 466, 923, 80), QRect(0, 20, 923, 80), QRect(200, 28, 4, 436),
         QRect(0, 464, 923, 4), QRect(204, 28, 718, 436), QRect(0, 60, 718, 376)},
    };
    // Each expectation carries the case name, so a failure names the row that broke.
    for (const LayoutCase& c : cases) {
        const PaneLayout out = LayoutPanes(c.in);
        EXPECT_EQ(out.leftWidth, c.leftWidth) << c.name;
        EXPECT_EQ(out.bottomHeight, c.bottomHeight) << c.name;
        EXPECT_EQ(out.leftPane, c.leftPane) << c.name;
        EXPECT_EQ(out.leftTree, c.leftTree) << c.name;
        // The search box is not in the table: it is always the left pane's width and 22 high at
        // the pane's top, so a hidden pane gives it width 0.
        EXPECT_EQ(out.searchBox, QRect(0, 0, c.leftPane.width(), 22)) << c.name;
        EXPECT_EQ(out.wordList, c.wordList) << c.name;
        EXPECT_EQ(out.bottomPane, c.bottomPane) << c.name;
        EXPECT_EQ(out.group2, c.group2) << c.name;
        // The bottom group spans the whole client width in every case: 923.
        EXPECT_EQ(out.group3Width, 923) << c.name;
        EXPECT_EQ(out.splitter1, c.splitter1) << c.name;
        EXPECT_EQ(out.splitter2, c.splitter2) << c.name;
        EXPECT_EQ(out.documentArea, c.documentArea) << c.name;
        // The editor sits inside the document area: in the first row 735 = 923 - 184 - 4 wide and
        // 436 - 60 = 376 high.
        EXPECT_EQ(out.editor, c.editor) << c.name;
    }
}

// A drag from coordinate a to coordinate b, starting at size start; expected is the size it must
// leave.
struct DragCase {
    const char* name;
    double start;
    int a, b;
    double expected;
};

TEST(PaneSizes, SplitterDragsKeepTheirLimits)
{
    // Left width = start + (b - a), never below 184: 300 + (0 - 300) = 0 is raised to 184.
    const QList<DragCase> left = {
        {"wider without limit", 184, 184, 900, 900},
        {"narrower", 300, 300, 250, 250},
        {"far left stops at 184", 300, 300, 0, 184},
        {"exactly 184", 300, 300, 184, 184},
        {"no move", 200, 50, 50, 200},
    };
    for (const DragCase& c : left) {
        PaneSizes sizes;
        sizes.leftWidth = c.start;
        sizes.dragLeftSplitter(c.a, c.b);
        EXPECT_EQ(sizes.leftWidth, c.expected) << c.name;
    }
    // The bottom pane grows as its splitter moves up, so height = start + (a - b), never below 72:
    // 80 + (300 - 600) = -220 is raised to 72, and 80 + (300 - 308) = 72 exactly.
    const QList<DragCase> bottom = {
        {"up makes it higher", 80, 400, 300, 180},
        {"down makes it lower", 180, 300, 350, 130},
        {"far down stops at 72", 80, 300, 600, 72},
        {"down to exactly 72", 80, 300, 308, 72},
        {"no move", 100, 300, 300, 100},
    };
    for (const DragCase& c : bottom) {
        PaneSizes sizes;
        sizes.bottomHeight = c.start;
        sizes.dragBottomSplitter(c.a, c.b);
        EXPECT_EQ(sizes.bottomHeight, c.expected) << c.name;
    }
}

TEST(PaneSizes, TogglesKeepTheLeftWidthAndBringBackTheBottomStartHeight)
{
    PaneSizes sizes;
    // The default left width is 184, so a drag of 116 pixels reaches 300.
    sizes.dragLeftSplitter(184, 300); // widened to 300
    EXPECT_EQ(sizes.leftWidth, 300);
    sizes.leftToggled(false);         // hidden: layout then makes it 0
    // The layout's 0 for a hidden pane is written back, as the window would, so showing it again
    // must restore the width from memory, not from leftWidth.
    sizes.leftWidth = LayoutPanes(input(sizes.leftWidth, 80, false, true)).leftWidth;
    EXPECT_EQ(sizes.leftWidth, 0);
    sizes.leftToggled(true);          // shown again: the 300 the user gave it
    EXPECT_EQ(sizes.leftWidth, 300);

    // The default bottom height is 80, so a 100 pixel drag upwards gives 180.
    sizes.dragBottomSplitter(400, 300);
    EXPECT_EQ(sizes.bottomHeight, 180);
    sizes.bottomToggled(false);
    sizes.bottomHeight = LayoutPanes(input(184, sizes.bottomHeight, true, false)).bottomHeight;
    EXPECT_EQ(sizes.bottomHeight, 0);
    sizes.bottomToggled(true);
    // Unlike the left pane, showing the bottom pane again gives 80, not the 180 it had before.
    EXPECT_EQ(sizes.bottomHeight, 80);

    // A drag while the pane is hidden changes nothing the next layout shows.
    sizes.leftWidth = 0;
    // Dragging from 0 to 100 would give 100, but the layout still shows width 0 because the pane
    // is unticked.
    sizes.dragLeftSplitter(0, 100);
    EXPECT_EQ(LayoutPanes(input(sizes.leftWidth, 80, false, true)).leftPane.width(), 0);
}

} // namespace
