/*
 * Computes every pane and splitter rectangle from the client size and the pane sizes, and holds
 * the rules for how splitter drags and pane toggles change those sizes. LayoutPanes is pure: the
 * window feeds it the current PaneSizes with the ticks and applies the rectangles it returns.
 */
#include "app/panelayout.h"

namespace {

QRect cut(double x, double y, double w, double h)
{
    // int() truncates toward zero, so 183.7 becomes 183.
    return QRect(int(x), int(y), int(w), int(h));
}

} // namespace

PaneLayout LayoutPanes(const PaneLayoutInput& in)
{
    const double W = in.clientWidth, H = in.clientHeight;
    const double T = in.toolbarHeight, S = in.statusHeight, D = in.splitter2Height;
    PaneLayout out;
    // A hidden pane counts as 0, so the document area and splitter1 start at x = 0.
    out.leftWidth = in.leftTicked ? in.leftWidth : 0;
    out.bottomHeight = in.bottomTicked ? in.bottomHeight : 0;
    const double L = out.leftWidth, B = out.bottomHeight;

    // Example: H 600, T 30, S 20, D 4, B 80 gives P = 468.
    const double P = H - B - S - T - D + 2;
    out.leftPane = cut(0, T, L, P);
    out.leftTree = cut(0, 0, L, P - 20);
    out.searchBox = cut(0, 0, L, in.searchBoxHeight);
    out.wordList = cut(0, in.searchBoxHeight, L, P - in.searchBoxHeight - 20);

    // With those numbers the bottom pane starts at 500, and splitter2 just above it at 498.
    const double bottomTop = H - S - B;
    out.bottomPane = cut(0, bottomTop, W, B);
    out.group2 = cut(0, 20, W, B);
    out.group3Width = int(W);

    out.splitter2 = cut(0, bottomTop - 2, W, D);
    out.splitter1 = cut(L, T, in.splitter1Width, P);

    const double docLeft = L + in.splitter1Width;
    // 600 - 30 - 80 - 20 - 2 = 468, the same as P, so both left pane and document area end at the
    // same row.
    const double docHeight = H - T - B - S - 2;
    out.documentArea = cut(docLeft, T, W - L - in.splitter1Width, docHeight);
    out.editor = cut(0, 60, W - L - in.splitter1Width, docHeight - 60);
    return out;
}

void PaneSizes::dragLeftSplitter(int a, int b)
{
    if (b > a) {
        leftWidth += b - a;
    } else {
        leftWidth -= a - b;
        // Example: width 200 dragged from 300 to 250 gives 150, raised to 184. Widening has no
        // cap.
        if (leftWidth <= kLeftWidth)
            leftWidth = kLeftWidth;
    }
}

void PaneSizes::dragBottomSplitter(int a, int b)
{
    if (b > a) {
        // Dragging down shrinks the pane: 80 dragged from 400 to 420 gives 60, raised to 72.
        bottomHeight -= b - a;
        if (bottomHeight < kLeastBottomHeight)
            bottomHeight = kLeastBottomHeight;
    } else {
        bottomHeight += a - b;
    }
}

void PaneSizes::leftToggled(bool ticked)
{
    if (!ticked) {
        // A width of 0 is not kept, so the last real width survives repeated hiding.
        if (leftWidth > 0)
            keptLeftWidth = leftWidth;
    } else {
        leftWidth = keptLeftWidth > 0 ? keptLeftWidth : kLeftWidth;
    }
}

void PaneSizes::bottomToggled(bool ticked)
{
    // Hiding leaves bottomHeight as it was; the layout zeroes it. Showing always resets it to 80,
    // dropping any dragged height.
    if (ticked)
        bottomHeight = kBottomHeight;
}
