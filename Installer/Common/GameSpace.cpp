// Disk-space arithmetic of the install: byte counts for people and the free-space test.
#include "GameSpace.h"

#include <cctype>
#include <cstdint>

// Digits are produced from the lowest upward into reversed, and the string is then turned around,
// so 1234567 becomes "765,432,1" and then "1,234,567".
void formatByteCount(std::uint64_t count, char* destination, std::size_t capacity, char separator) {
    if (capacity == 0) {
        return;
    }
    // The largest count gives 20 digits and 6 separators, so 26 characters always fit here.
    char reversed[kByteCountCapacity];
    std::size_t length = 0;
    do {
        // Positions 3, 7, 11 and so on hold separators, and one is written only when another digit
        // follows, so no separator ever leads.
        if (length % 4 == 3) {
            reversed[length++] = separator;
        }
        reversed[length++] = static_cast<char>('0' + count % 10);
        count /= 10;
    } while (count != 0);
    std::size_t written = 0;
    // A short buffer keeps the leading characters, so 1234567 with capacity 4 gives "1,2".
    while (written < length && written + 1 < capacity) {
        destination[written] = reversed[length - 1 - written];
        ++written;
    }
    destination[written] = '\0';
}

namespace {

bool fits(const DriveNeed& drive, std::uint64_t required, SpaceShortage& shortage) {
    // Strictly below: free space equal to the need counts as a shortage.
    if (required < drive.available) {
        return true;
    }
    shortage = SpaceShortage{drive.path[0], drive.available, required};
    return false;
}

std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b) {
    // Clamping keeps two huge needs from wrapping around to a small sum that would seem to fit.
    return b > UINT64_MAX - a ? UINT64_MAX : a + b;
}

bool sameDrive(const char* a, const char* b) {
    return std::toupper(static_cast<unsigned char>(a[0])) ==
           std::toupper(static_cast<unsigned char>(b[0]));
}

} // namespace

bool installFits(const DriveNeed& install, const DriveNeed& group, SpaceShortage& shortage) {
    if (sameDrive(install.path, group.path)) {
        return fits(install, saturatingSum(install.required, group.required), shortage);
    }
    // The group's drive is tested first, so when both drives lack room the shortage names the
    // group's drive.
    return fits(group, group.required, shortage) && fits(install, install.required, shortage);
}
