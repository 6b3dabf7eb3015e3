#include "preview/anteprima_layout.h"

#include <algorithm>

namespace planora::preview {

namespace {

constexpr int kButtonHeight = 1125;
constexpr int kButtonWidth = 900;
constexpr int kGap = 45;
constexpr int kPageWidth = 1350;
// The buttons before the page label, left to right; "&Esci" (0) follows the label.
constexpr std::array<int, kButtonCount - 1> kRow = {1, 2, 7, 3, 4, 5, 6};
constexpr int kRowLeft = 84;

}  // namespace

AnteprimaLayout layoutFor(int width, int height) {
    AnteprimaLayout layout;
    // One and a half button heights stay below the text box for the row of buttons.
    const int belowText = kButtonHeight * 3 / 2;
    layout.text = {100, 0, std::max(0, width - 200), std::max(0, height - (belowText + 150))};
    const int buttonTop = height - (belowText + 10);
    int left = kRowLeft;
    for (const int index : kRow) {
        layout.buttons[static_cast<std::size_t>(index)] = {left, buttonTop, kButtonWidth,
                                                           kButtonHeight};
        left += kButtonWidth + kGap;
    }
    layout.page = {left, buttonTop, kPageWidth, kButtonHeight};
    left += kPageWidth + kGap;
    layout.buttons[0] = {left, buttonTop, std::max(0, width - left - 150), kButtonHeight};
    return layout;
}

double reducedFontSize(double points) {
    return points > 1 ? std::max(1.0, points - 1) : points;
}

double expandedFontSize(double points) {
    return points + 1;
}

}  // namespace planora::preview
