// The host's fixed addresses and what the plug-in writes there for the resolution of highres.txt.
#include "HostPatches.h"

#include <climits>

namespace {

// Holds a read position and the end of the text. Every read checks the end, so the text need not
// end in a null character.
struct Cursor {
    const char* at;
    const char* end;
};

// These are the six characters isspace accepts in the C locale, tested directly so the result does
// not depend on the locale or on whether char is signed.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void skipBlanks(Cursor& cursor) {
    while (cursor.at < cursor.end && isBlank(*cursor.at)) {
        ++cursor.at;
    }
}

// Like "%d": optional sign and at least one digit; false when the number does not fit an int.
bool readNumber(Cursor& cursor, int& number) {
    skipBlanks(cursor);
    bool negative = false;
    // Only one sign is taken, so "+-5" fails because no digit follows the first sign.
    if (cursor.at < cursor.end && (*cursor.at == '+' || *cursor.at == '-')) {
        negative = *cursor.at == '-';
        ++cursor.at;
    }
    // digits marks where the digits should begin; if the cursor has not moved past it, not a
    // single digit was read.
    const char* digits = cursor.at;
    long long value = 0;
    while (cursor.at < cursor.end && *cursor.at >= '0' && *cursor.at <= '9') {
        value = value * 10 + (*cursor.at - '0');
        // The limit is INT_MAX + 1 so that "-2147483648" can still be read. Stopping as soon as
        // the limit is passed keeps a long run of digits from overflowing the long long.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            return false;
        }
        ++cursor.at;
    }
    // A lone sign, a letter or the end of the text gives false. The cursor has already moved past
    // the blanks and the sign.
    if (cursor.at == digits) {
        return false;
    }
    value = negative ? -value : value;
    // A positive 2147483648 gets through the loop but is refused here, while -2147483648 becomes
    // INT_MIN.
    if (value > INT_MAX) {
        return false;
    }
    number = static_cast<int>(value);
    return true;
}

// Like "%29s": at most 29 characters of one word are kept.
bool readWord(Cursor& cursor, char (&word)[kHighresTextCapacity]) {
    skipBlanks(cursor);
    std::size_t length = 0;
    // Reading stops at a blank, a null character, the end of the text or the 29th character. Any
    // rest of a longer word stays unread, and parseHighres ignores it.
    while (cursor.at < cursor.end && !isBlank(*cursor.at) && *cursor.at != '\0' &&
           length < kHighresTextCapacity - 1) {
        word[length++] = *cursor.at++;
    }
    // length is at most 29 here, so the terminator always fits the 30-character buffer.
    word[length] = '\0';
    return length > 0;
}

// The height and width slots pair by index, because screenSizeStores writes the i-th entry of each
// together. Both arrays must keep the same length and order.
constexpr std::array<std::uint32_t, 9> kScreenHeightSlots = {
    0x4125DE, 0x42B6F2, 0x44AA9F, 0x44D8C9, 0x4984A4, 0x4A7D1C, 0x4A7D86, 0x4A7E02, 0x4A8037};
constexpr std::array<std::uint32_t, 9> kScreenWidthSlots = {
    0x4125E3, 0x42B6FF, 0x44AAA9, 0x44D8CE, 0x4984AE, 0x4A7D21, 0x4A7D8B, 0x4A7E07, 0x4A803C};

// Every address here gets dy added and every address in kLayoutDxSlots gets dx added, both through
// Add stores.
constexpr std::array<std::uint32_t, 10> kLayoutDySlots = {0x4A1E49, 0x4A1E51, 0x4A1D80, 0x4A1DFD,
                                                          0x4EEE0C, 0x4EEDDC, 0x4EEDF4, 0x4EEDEC,
                                                          0x4EEDE4, 0x4EEE04};
constexpr std::array<std::uint32_t, 12> kLayoutDxSlots = {0x4A1E59, 0x4A1E61, 0x4A1E91, 0x4A1EAA,
                                                          0x4A1D90, 0x4A1E0D, 0x4EEE08, 0x4EEDD8,
                                                          0x4EEDF0, 0x4EEDE8, 0x4EEDE0, 0x409060};

// How far the host's 640 x 480 layout moves to stay centred.
struct Offsets {
    int dx;
    int dy;
};

// Integer division truncates toward zero. For 1024 x 768 the offsets are dx = (1024 - 640) / 2 =
// 192 and dy = (768 - 480) / 2 = 144.
Offsets centringOffsets(int width, int height) {
    return {(width - kHostWidth) / 2, (height - kHostHeight) / 2};
}

// The conversion is modulo 2^32, so a negative offset such as -16 is stored as 0xFFFFFFF0, and an
// Add of it wraps into a subtraction.
std::uint32_t asStored(int value) {
    return static_cast<std::uint32_t>(value);
}

// Writes the lowest byte first: 0x10001234 becomes the bytes 34 12 00 10.
void littleEndian(std::uint32_t value, std::uint8_t* bytes) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

} // namespace

bool parseHighres(const char* text, std::size_t length, Highres& highres) {
    if (text == nullptr) {
        return false;
    }
    // Only length bounds the reads, so the file's text needs no terminator.
    Cursor cursor{text, text + length};
    // The result starts from the 640 x 480 defaults. It is copied into highres only after every
    // check passes, so a failure leaves the caller's value untouched.
    Highres read;
    if (!readNumber(cursor, read.width) || !readNumber(cursor, read.height) ||
        !readWord(cursor, read.text)) {
        return false;
    }
    if (read.width <= 0 || read.height <= 0) {
        return false;
    }
    highres = read;
    return true;
}

// An Add wraps modulo 2^32: a current value of 100 with an Add of asStored(-16) gives 84.
std::uint32_t storedValue(const HostStore& store, std::uint32_t current) {
    return store.kind == StoreKind::Set ? store.value : current + store.value;
}

// The table holds 2 + 9 * 2 = 20 entries, which equals kScreenSizeStoreCount. Changing a slot
// array's length means changing that count as well.
std::array<HostStore, kScreenSizeStoreCount> screenSizeStores(int width, int height) {
    std::array<HostStore, kScreenSizeStoreCount> stores{};
    std::size_t n = 0;
    stores[n++] = {0x43F619, StoreKind::Set, asStored(width)};
    stores[n++] = {0x43F622, StoreKind::Set, asStored(height)};
    for (std::size_t pair = 0; pair < kScreenHeightSlots.size(); ++pair) {
        // For a height of 768, each height slot gets 688.
        stores[n++] = {kScreenHeightSlots[pair], StoreKind::Set, asStored(height - 80)};
        stores[n++] = {kScreenWidthSlots[pair], StoreKind::Set, asStored(width)};
    }
    return stores;
}

// The table holds 10 dy entries, 12 dx entries and 7 single entries, 29 in all, which matches
// kLayoutStoreCount.
std::array<HostStore, kLayoutStoreCount> layoutStores(int width, int height,
                                                      std::uint32_t layoutScaleAddress) {
    const auto [dx, dy] = centringOffsets(width, height);
    std::array<HostStore, kLayoutStoreCount> stores{};
    std::size_t n = 0;
    for (std::uint32_t address : kLayoutDySlots) {
        stores[n++] = {address, StoreKind::Add, asStored(dy)};
    }
    for (std::uint32_t address : kLayoutDxSlots) {
        stores[n++] = {address, StoreKind::Add, asStored(dx)};
    }
    // These three stores add the full difference from 640 x 480, not half of it: 288 and 384 for
    // 1024 x 768.
    stores[n++] = {0x4A1EA2, StoreKind::Add, asStored(height - kHostHeight)};
    stores[n++] = {0x4A17ED, StoreKind::Add, asStored(height - kHostHeight)};
    stores[n++] = {0x4A17FA, StoreKind::Add, asStored(width - kHostWidth)};
    // For a width of 1024 this adds (1024 - 480) / 2 - 81 = 191.
    stores[n++] = {0x4EEDF8, StoreKind::Add, asStored((width - 480) / 2 - 81)};
    stores[n++] = {0x4EEE00, StoreKind::Add, asStored((width - 480) / 2 - 81)};
    stores[n++] = {0x40905B, StoreKind::Add, asStored(dy + 30)};
    // This is the only Set in the table; it stores an address given by the caller rather than a
    // size.
    stores[n++] = {0x4A2037, StoreKind::Set, layoutScaleAddress};
    return stores;
}

std::array<std::int32_t, 4> layoutValues(int width, int height) {
    const auto [dx, dy] = centringOffsets(width, height);
    // For 1024 x 768 the values are 192, 144, 431 and 324.
    return {dx, dy, dx + 239, dy + 180};
}

// Only widths of 1024 and 800 have a scale; any other width gives 0.
float layoutScaleFor(int width) {
    if (width == 1024) {
        return 14.0f;
    }
    if (width == 800) {
        return 10.0f;
    }
    return 0.0f;
}

std::array<std::uint8_t, 6> movieHookBytes(std::uint32_t routine) {
    std::array<std::uint8_t, 6> bytes{0x68, 0, 0, 0, 0, 0xC3};
    // The routine's address fills bytes 1 to 4, between the opcode bytes 0x68 and 0xC3.
    littleEndian(routine, &bytes[1]);
    return bytes;
}

// The two bytes after "push; ret" land at the hook's return address, so that address still holds
// the host's own instruction.
std::array<std::uint8_t, 8> layoutHookBytes(std::uint32_t routine) {
    std::array<std::uint8_t, 8> bytes{
        0x68, 0, 0, 0, 0, 0xC3, kHostLayoutInstruction[0], kHostLayoutInstruction[1]};
    littleEndian(routine, &bytes[1]);
    return bytes;
}
