// Disk-space arithmetic of the install: byte counts for people and the free-space test.
#pragma once
#include <cstddef>
#include <cstdint>

// Room for the largest count, 18,446,744,073,709,551,615, and its terminator.
constexpr std::size_t kByteCountCapacity = 27;

// Decimal digits with separator (a comma unless the reader's language groups digits with
// another character) before every group of three counted from the right. A buffer smaller than
// kByteCountCapacity receives as much as fits, terminated.
void formatByteCount(std::uint64_t count, char* destination, std::size_t capacity,
                     char separator = ',');

// A drive that lacks room: its path's first character and the two counts of the message.
struct SpaceShortage {
    char drive;
    std::uint64_t available;
    std::uint64_t required;
};

struct DriveNeed {
    const char* path;
    std::uint64_t required;
    std::uint64_t available;
};

// Whether both the install and the program group fit, each strictly below the free space of
// its drive (one drive when the paths start with the same letter, whatever its case, and then
// the two needs add up). When not, shortage names the drive that fails, the group's first.
bool installFits(const DriveNeed& install, const DriveNeed& group, SpaceShortage& shortage);
