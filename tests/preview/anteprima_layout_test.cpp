/*
 * Checks the preview window's geometry in twips and its font size steps. layoutFor places a text
 * area, kButtonCount buttons and a page label for a given window size, and reducedFontSize and
 * expandedFontSize move the size down or up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "preview/anteprima_layout.h"

namespace planora::preview {
namespace {

// At 9525 × 7380 the text area is 7380 − 1687 − 150 = 5543 high, and every button sits 1697 above
// the bottom, below the text.
TEST(AnteprimaLayout, DesignSizeGivesTheDesignedRowOfButtons) {
    const AnteprimaLayout layout = layoutFor(kDesignWidth, kDesignHeight);
    EXPECT_EQ(layout.text.width, 9325);
    EXPECT_EQ(layout.text.height, 7380 - 1687 - 150);
    const int lefts[] = {8094, 84, 1029, 2919, 3864, 4809, 5754, 1974};
    for (int i = 0; i < kButtonCount; ++i) {
        const TwipRect& button = layout.buttons[static_cast<std::size_t>(i)];
        EXPECT_EQ(button.left, lefts[i]) << i;
        EXPECT_EQ(button.top, 7380 - 1697) << i;
        EXPECT_EQ(button.height, 1125) << i;
        EXPECT_GT(button.top, layout.text.top + layout.text.height) << i;
    }
    // Left to right 1, 2, 7, 3 .. 6, the page label, then 0, without overlapping; "&Esci"
    // takes the rest less 150.
    const std::vector<TwipRect> row = {layout.buttons[1], layout.buttons[2], layout.buttons[7],
                                       layout.buttons[3], layout.buttons[4], layout.buttons[5],
                                       layout.buttons[6], layout.page,       layout.buttons[0]};
    for (std::size_t i = 0; i + 1 < row.size(); ++i) {
        EXPECT_LT(row[i].left + row[i].width, row[i + 1].left) << i;
    }
    EXPECT_EQ(layout.page.top, 7380 - 1697);
    EXPECT_EQ(layout.buttons[0].width, 9525 - 8094 - 150);
}

// The text area leaves 200 twips of width and 1837 of height for margins and buttons: 15000 →
// 14800 and 9000 → 7163.
TEST(AnteprimaLayout, FollowsTheWindowsSize) {
    const AnteprimaLayout layout = layoutFor(15000, 9000);
    EXPECT_EQ(layout.text.width, 14800);
    EXPECT_EQ(layout.text.height, 9000 - 1837);
    EXPECT_EQ(layout.buttons[3].top, 9000 - 1697);
    EXPECT_EQ(layout.buttons[0].width, 15000 - 8094 - 150);
}

// Each step takes one point off: ten steps from kDesignFontSize reach 1.25, the next step stops at
// 1.0, and sizes at or below 1 are left as they are.
TEST(AnteprimaFontSize, ReducedDownToOnePointAndNoFurther) {
    double size = kDesignFontSize;
    for (int i = 0; i < 10; ++i) {
        size = reducedFontSize(size);
    }
    EXPECT_DOUBLE_EQ(size, 1.25);
    EXPECT_DOUBLE_EQ(reducedFontSize(size), 1.0);
    EXPECT_DOUBLE_EQ(reducedFontSize(1.0), 1.0);
    EXPECT_DOUBLE_EQ(reducedFontSize(0.5), 0.5);
}

// Each step adds one point with no upper bound, for example 200 → 201.
TEST(AnteprimaFontSize, ExpandedWithoutLimit) {
    EXPECT_DOUBLE_EQ(expandedFontSize(kDesignFontSize), 12.25);
    EXPECT_DOUBLE_EQ(expandedFontSize(1.0), 2.0);
    EXPECT_DOUBLE_EQ(expandedFontSize(200.0), 201.0);
}

}  // namespace
}  // namespace planora::preview
