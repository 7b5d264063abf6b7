// Letter-box, picture placement, caption band and caption timing arithmetic of the overlay window.
#pragma once

// Sizes beyond this are no screen or movie; they are refused before any arithmetic.
constexpr int kMaxExtent = 1 << 20;

struct Box {
    int left;
    int top;
    int right;
    int bottom;
};

struct Letterbox {
    float aspect;
    int height;
    int top;
};

// The picture scaled to the overlay's width and centred vertically. False when the movie
// size gives no aspect (a side not positive) or a size is beyond kMaxExtent.
bool letterboxFor(int overlayWidth, int overlayHeight, int movieWidth, int movieHeight,
                  Letterbox& letterbox);

// The 64 lines at the top and bottom of every frame are cut away.
constexpr int kCutLines = 64;

struct PicturePlacement {
    int movieWidth;
    int movieHeight;
    Letterbox letterbox;
    Box source;
    Box destination;
};

// False for a native size that leaves no picture once the lines are cut (height 128 or
// less, width not positive): the aspect would divide by zero.
bool placePicture(int nativeWidth, int nativeHeight, int overlayWidth, int overlayHeight,
                  PicturePlacement& placement);

// The strip under a 2 : 1 picture centred in the overlay (sizes within kMaxExtent).
Box captionBand(int overlayWidth, int overlayHeight);

// Captions run 0.8 s ahead of the picture at 15 caption frames a second;
// position in 100-nanosecond units.
int captionFrameIndex(long long position);

struct FontSize {
    int height;
    int width;
};

FontSize captionFontSize(int overlayWidth);
