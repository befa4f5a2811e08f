// Pane layout of the main window: where the left tool pane, the document area, the bottom
// tool pane and the two splitter bars go for a given client size. Pure arithmetic, so the
// window only applies the rectangles; the drag and toggle rules live here too.
#pragma once

#include <QRect>

struct PaneLayoutInput {
    int clientWidth = 0;    // W
    int clientHeight = 0;   // H (toolbar and status bar included)
    int toolbarHeight = 0;  // T
    int statusHeight = 0;   // S
    int splitter1Width = 0;
    int splitter2Height = 0; // D
    int searchBoxHeight = 0; // "搜索框"
    double leftWidth = 0;
    double bottomHeight = 0;
    bool leftTicked = true;   // "左侧工具"
    bool bottomTicked = true; // "下面工具"
};

struct PaneLayout {
    // The pane sizes after the ticks were applied (0 for a hidden pane); the window keeps them.
    double leftWidth = 0;
    double bottomHeight = 0;
    // In client coordinates.
    QRect leftPane;      // "选择夹1"
    QRect bottomPane;    // "分组框1"
    QRect splitter1;     // "分隔条1"
    QRect splitter2;     // "分隔条2"
    QRect documentArea;  // "文件选择夹"
    // In the left pane's coordinates.
    QRect leftTree;      // "树_常用操作" and "树_版本目录"
    QRect searchBox;     // "搜索框"
    QRect wordList;      // "树_脚本词库"
    // In the bottom pane's coordinates.
    QRect group2;        // "分组框2"
    int group3Width = 0; // "分组框3" takes the width of "分组框2"
    // In the document area's coordinates.
    QRect editor;        // "ziz编辑框1"
};

// Every value is worked out in floating point and cut to a whole number.
PaneLayout LayoutPanes(const PaneLayoutInput& in);

// The sizes the user sets with the splitters and the pane toggles.
struct PaneSizes {
    static constexpr double kLeftWidth = 184;   // start, toggle and least width
    static constexpr double kBottomHeight = 80; // start and toggle height
    static constexpr double kLeastBottomHeight = 72;

    double leftWidth = kLeftWidth;
    double bottomHeight = kBottomHeight;
    double keptLeftWidth = kLeftWidth;  // the width of the left pane while it is hidden

    // "分隔条1" dragged from a to b: wider without limit, narrower down to 184 at least.
    void dragLeftSplitter(int a, int b);
    // "分隔条2" dragged from a to b: downwards lower down to 72 at least, upwards higher.
    void dragBottomSplitter(int a, int b);
    // After "左侧工具" was toggled to `ticked`: hiding keeps the pane's width aside (the
    // layout makes it 0), showing brings back the width the user had given it.
    void leftToggled(bool ticked);
    // After "下面工具" was toggled to `ticked`: showing the pane brings back 80.
    void bottomToggled(bool ticked);
};
