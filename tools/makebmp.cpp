// Draws the product's 256-colour palette pictures (space scenes and button faces) as 8-bit BMP
// files. Usage: makebmp STYLE WIDTH HEIGHT OUTPUT   with STYLE one of title, side, disc, check,
// cross.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Four ramps of 64 entries: deep space, ember, ice, and light.
struct Colour {
    // Stored red, green, blue; appendDib writes them as blue, green, red and a zero byte.
    std::uint8_t red, green, blue;
};

// Four ramps of 64 fill the 256-entry palette; a ramp's first index is its number times 64.
constexpr int kRampEntries = 64;
enum Ramp { Space = 0, Ember = 1, Ice = 2, Light = 3 };

// The ramp is index / 64 and t runs from 0 to 1 within it, e.g. 130 is Ice with t = 2/63 ≈ 0.032,
// giving red 4, green 46, blue 75.
Colour paletteEntry(int index) {
    const int ramp = index / kRampEntries;
    const double t = (index % kRampEntries) / double(kRampEntries - 1);
    auto level = [t](double from, double to) { return std::uint8_t(from + (to - from) * t); };
    switch (ramp) {
    case Space:
        return {level(0, 40), level(0, 50), level(8, 120)};
    case Ember:
        return {level(60, 255), level(10, 170), level(0, 60)};
    case Ice:
        return {level(0, 150), level(40, 230), level(70, 255)};
    // Light, and any index past 255, lands here.
    default:
        return {level(120, 255), level(120, 255), level(130, 255)};
    }
}

// Maps a brightness t, clamped to 0..1, onto the ramp, e.g. shade(Ice, 0.5) = 128 + int(31.5) =
// 159.
std::uint8_t shade(Ramp ramp, double t) {
    const double clamped = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::uint8_t(ramp * kRampEntries + int(clamped * (kRampEntries - 1)));
}

// A repeatable pseudo-random sequence, so that every build draws the same picture.
std::uint32_t nextRandom(std::uint32_t& state) {
    // Arithmetic wraps modulo 2^32 in the unsigned type; the low 8 bits, the most regular ones in
    // this kind of generator, are dropped.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

struct Picture {
    int width, height;
    std::vector<std::uint8_t> pixels; // top row first

    // No bounds check: callers keep 0 <= x < width and 0 <= y < height.
    std::uint8_t& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
};

void drawSpace(Picture& picture, std::uint32_t seed) {
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // 0.35 at the top row, falling towards 0 at the bottom, so the sky darkens downwards.
            const double glow = 0.35 * (1.0 - double(y) / picture.height);
            picture.at(x, y) = shade(Space, glow);
        }
    }
    std::uint32_t state = seed;
    // One star per 60 pixels, e.g. 5120 for 640 x 480; stars landing on one pixel leave the last
    // one drawn.
    const int stars = picture.width * picture.height / 60;
    for (int i = 0; i < stars; ++i) {
        const int x = int(nextRandom(state) % picture.width);
        const int y = int(nextRandom(state) % picture.height);
        // Brightness 0.00 to 0.99 in steps of 0.01.
        picture.at(x, y) = shade(Light, (nextRandom(state) % 100) / 100.0);
    }
}

void drawPlanet(Picture& picture, double cx, double cy, double radius, Ramp ramp) {
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Distances are in radii, so d <= 1 is inside the disc; the whole picture is scanned,
            // so a planet may run past its edges.
            const double dx = (x - cx) / radius, dy = (y - cy) / radius;
            const double d = dx * dx + dy * dy;
            if (d <= 1.0) {
                // Lit from the upper left.
                const double light = 0.15 + 0.85 * std::sqrt(1.0 - d) * (0.6 - 0.4 * (dx + dy));
                picture.at(x, y) = shade(ramp, light);
            }
        }
    }
}

void drawBand(Picture& picture, int top, int bottom) {
    // With top >= bottom the loop never runs, so the division below never sees zero.
    for (int y = top; y < bottom && y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // 0 on the band's middle row and near 1 at its edges, so brightness falls from 0.9 to
            // about 0.3.
            const double edge = std::fabs((y - top) / double(bottom - top) - 0.5) * 2;
            picture.at(x, y) = shade(Ice, 0.9 - 0.6 * edge);
        }
    }
}

// A button face with a glyph: a tick for confirm, a cross for cancel.
void drawButton(Picture& picture, bool tick) {
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // A two-pixel light frame around a dark face.
            const bool border = x < 2 || y < 2 || x >= picture.width - 2 || y >= picture.height - 2;
            picture.at(x, y) = border ? shade(Light, 0.8) : shade(Space, 0.6);
        }
    }
    const double w = picture.width, h = picture.height;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Coordinates scaled to 0..1, so the glyph grows with the button.
            const double u = x / w, v = y / h;
            bool glyph;
            if (tick) {
                // Two strokes of half-height 0.08: a short one down-right from (0.25, 0.55) to
                // (0.45, 0.75), then a long one rising from (0.42, 0.72) to about (0.78, 0.25).
                glyph = (u > 0.25 && u < 0.45 && std::fabs(v - (0.55 + (u - 0.25))) < 0.08) ||
                        (u >= 0.42 && u < 0.78 && std::fabs(v - (0.72 - (u - 0.42) * 1.3)) < 0.08);
            } else {
                // Two diagonals of the box u 0.25..0.75, v 0.2..0.8, each crossing 0.5 in u over
                // 0.6 in v, of half-width 0.06.
                glyph = u > 0.25 && u < 0.75 && v > 0.2 && v < 0.8 &&
                        (std::fabs((u - 0.25) - (v - 0.2) * 0.5 / 0.6) < 0.06 ||
                         std::fabs((0.75 - u) - (v - 0.2) * 0.5 / 0.6) < 0.06);
            }
            if (glyph) {
                picture.at(x, y) = shade(tick ? Ice : Ember, 0.95);
            }
        }
    }
}

// Layers are drawn in order and each overwrites what lies under it; the fixed seeds keep the stars
// the same from run to run.
bool drawStyle(Picture& picture, const char* style) {
    const double w = picture.width, h = picture.height;
    if (std::strcmp(style, "title") == 0) {
        drawSpace(picture, 118);
        drawPlanet(picture, w * 0.78, h * 0.62, h * 0.42, Ember);
        drawBand(picture, int(h * 0.12), int(h * 0.22));
    } else if (std::strcmp(style, "side") == 0) {
        drawSpace(picture, 104);
        drawPlanet(picture, w * 0.35, h * 0.70, w * 0.55, Ice);
    } else if (std::strcmp(style, "disc") == 0) {
        drawSpace(picture, 110);
        // A light disc with a small dark disc over its centre, which leaves a ring.
        drawPlanet(picture, w * 0.5, h * 0.5, (w < h ? w : h) * 0.42, Light);
        drawPlanet(picture, w * 0.5, h * 0.5, (w < h ? w : h) * 0.08, Space);
    } else if (std::strcmp(style, "check") == 0 || std::strcmp(style, "cross") == 0) {
        // Only "check" and "cross" reach here, and their second letters differ.
        drawButton(picture, style[1] == 'h');
    } else {
        return false;
    }
    return true;
}

// Little-endian, as BMP and ICO headers are.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

std::uint32_t rowBytes(int width) {
    // Rows are padded to four bytes, e.g. width 30 takes 32.
    return (std::uint32_t(width) + 3) & ~3u;
}

// The 40-byte info header plus 256 colour entries of four bytes: 1064.
constexpr std::uint32_t kInfoBytes = 40 + 256 * 4;

// The info header, colour table and bottom-up rows; an icon doubles the height for its mask.
void appendDib(std::vector<std::uint8_t>& out, const Picture& picture, bool withMask) {
    const std::uint32_t imageBytes = rowBytes(picture.width) * std::uint32_t(picture.height);
    put32(out, 40);
    put32(out, std::uint32_t(picture.width));
    // An icon's height counts the colour rows and the mask rows together.
    put32(out, std::uint32_t(picture.height) * (withMask ? 2 : 1));
    put16(out, 1);
    put16(out, 8);
    put32(out, 0); // uncompressed
    put32(out, imageBytes);
    // 2835 pixels per metre, about 72 per inch.
    put32(out, 2835);
    put32(out, 2835);
    // All 256 entries used; zero important colours means every one is.
    put32(out, 256);
    put32(out, 0);
    for (int i = 0; i < 256; ++i) {
        const Colour c = paletteEntry(i);
        out.insert(out.end(), {c.blue, c.green, c.red, 0});
    }
    // A positive height means bottom-up rows, so the last picture row is written first.
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::uint8_t* row = &picture.pixels[std::size_t(y) * picture.width];
        out.insert(out.end(), row, row + picture.width);
        out.resize(out.size() + (rowBytes(picture.width) - std::uint32_t(picture.width)), 0);
    }
    if (withMask) {
        // Every pixel opaque: one bit a pixel, rows padded to 32 bits.
        const std::uint32_t maskRow = ((std::uint32_t(picture.width) + 31) / 32) * 4;
        out.resize(out.size() + maskRow * std::uint32_t(picture.height), 0);
    }
}

std::vector<std::uint8_t> encodeBmp(const Picture& picture) {
    // The 14-byte file header comes before the info header and colour table.
    const std::uint32_t dataOffset = 14 + kInfoBytes;
    std::vector<std::uint8_t> out{'B', 'M'};
    put32(out, dataOffset + rowBytes(picture.width) * std::uint32_t(picture.height));
    put32(out, 0);
    put32(out, dataOffset);
    appendDib(out, picture, false);
    return out;
}

std::vector<std::uint8_t> encodeIco(const Picture& picture) {
    std::vector<std::uint8_t> image;
    appendDib(image, picture, true);
    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, 1); // icon
    put16(out, 1); // one image
    // A byte cannot hold 256, which becomes 0, the value ICO reads as 256; main keeps icons within
    // that.
    out.push_back(std::uint8_t(picture.width));
    out.push_back(std::uint8_t(picture.height));
    out.push_back(0); // 256 colours
    out.push_back(0);
    put16(out, 1);
    put16(out, 8);
    put32(out, std::uint32_t(image.size()));
    // The image follows the 6-byte header and its one 16-byte directory entry.
    put32(out, 6 + 16);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

bool endsWith(const char* text, const char* suffix) {
    const std::size_t length = std::strlen(text), suffixLength = std::strlen(suffix);
    return length >= suffixLength && std::strcmp(text + length - suffixLength, suffix) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: makebmp STYLE WIDTH HEIGHT OUTPUT\n");
        return 2;
    }
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    // atoi gives 0 for text that is not a number, which this rejects too.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
        std::fprintf(stderr, "makebmp: bad size %s x %s\n", argv[2], argv[3]);
        return 2;
    }
    Picture picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height, 0)};
    if (!drawStyle(picture, argv[1])) {
        std::fprintf(stderr, "makebmp: unknown style %s\n", argv[1]);
        return 2;
    }
    // The suffix test is case-sensitive; any other name gets a BMP.
    const bool icon = endsWith(argv[4], ".ico");
    if (icon && (width > 256 || height > 256)) {
        std::fprintf(stderr, "makebmp: an icon is at most 256 x 256\n");
        return 2;
    }
    const std::vector<std::uint8_t> bmp = icon ? encodeIco(picture) : encodeBmp(picture);
    std::FILE* file = std::fopen(argv[4], "wb");
    if (file == nullptr || std::fwrite(bmp.data(), 1, bmp.size(), file) != bmp.size()) {
        std::fprintf(stderr, "makebmp: cannot write %s\n", argv[4]);
        return 1;
    }
    // fclose flushes the data, so a late write error still gives exit code 1.
    return std::fclose(file) == 0 ? 0 : 1;
}
