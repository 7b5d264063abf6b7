// Letter-box, picture placement, caption band and caption timing arithmetic of the overlay window.
#include "MovieMath.h"

#include <climits>

namespace {

// Accepts the range from -2^20 to 2^20 inclusive.
bool withinExtent(int value) {
    return value >= -kMaxExtent && value <= kMaxExtent;
}

} // namespace

bool letterboxFor(int overlayWidth, int overlayHeight, int movieWidth, int movieHeight,
                  Letterbox& letterbox) {
    if (movieWidth <= 0 || movieHeight <= 0 || movieWidth > kMaxExtent ||
        movieHeight > kMaxExtent || !withinExtent(overlayWidth) || !withinExtent(overlayHeight)) {
        return false;
    }
    // Example: a 640 x 352 movie in a 1024 x 768 overlay has an aspect of 1.818, a height of 563
    // (from 563.2) and a top of (768 - 563) / 2 = 102.
    const float aspect = static_cast<float>(movieWidth) / static_cast<float>(movieHeight);
    const float scaledHeight = static_cast<float>(overlayWidth) / aspect;
    // The range is checked while the value is still a float, because converting an out-of-range
    // float to int is undefined.
    if (scaledHeight <= -static_cast<float>(kMaxExtent) ||
        scaledHeight >= static_cast<float>(kMaxExtent)) {
        return false;
    }
    const int height = static_cast<int>(scaledHeight);
    letterbox = {aspect, height, (overlayHeight - height) / 2};
    return true;
}

bool placePicture(int nativeWidth, int nativeHeight, int overlayWidth, int overlayHeight,
                  PicturePlacement& placement) {
    if (nativeHeight <= 2 * kCutLines) {
        return false;
    }
    // A native height of 480 leaves 352 lines of picture.
    const int movieHeight = nativeHeight - 2 * kCutLines;
    Letterbox letterbox;
    if (!letterboxFor(overlayWidth, overlayHeight, nativeWidth, movieHeight, letterbox)) {
        return false;
    }
    placement.movieWidth = nativeWidth;
    placement.movieHeight = movieHeight;
    placement.letterbox = letterbox;
    // The source rectangle skips 64 lines at the top and 64 at the bottom of the native frame.
    placement.source = {0, kCutLines, nativeWidth, nativeHeight - kCutLines};
    placement.destination = {0, letterbox.top, overlayWidth, overlayHeight - letterbox.top};
    return true;
}

Box captionBand(int overlayWidth, int overlayHeight) {
    return {0, overlayHeight - (overlayHeight - overlayWidth / 2) / 2, overlayWidth, overlayHeight};
}

int captionFrameIndex(long long position) {
    // Example: a position of 10000000 (one second) gives (1 + 0.8) * 15 = 27. Results beyond the
    // int range are clamped.
    const double frame = (static_cast<double>(position) / 10000000.0 + 0.8) * 15.0;
    if (frame >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (frame <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(frame);
}

FontSize captionFontSize(int overlayWidth) {
    // The factor 0.0009765625 is 1/1024. A width of 1024 gives a height of 35 and a width of 14; a
    // width of 800 gives 27 and 10.
    const int height = static_cast<int>(static_cast<double>(overlayWidth) * 35 * 0.0009765625);
    return {height, static_cast<int>(height * 0.4)};
}
