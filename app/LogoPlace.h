#pragma once
// Where the logo stands in the bottom row: at 153 in a narrow window, in the middle of a wider
// one. Measured on the window's outer width, frame included.

namespace korvath::app {

constexpr int NarrowLogoLeft = 153;
constexpr int NarrowWindowWidth = 432;

constexpr int logoLeft(int outerWidth) {
    return outerWidth <= NarrowWindowWidth ? NarrowLogoLeft : outerWidth / 2 - 63;
}

} // namespace korvath::app
