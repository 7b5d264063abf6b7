// The drives of the prefix that with-cd-drives makes: e: and f: CD-ROM drives, g: and j: hard
// disks, h: a removable drive, i: a network drive.
#pragma once
#include <cstdlib>
#include <string>

// The folder behind drive letter, reached through the Unix root so that a CD-ROM can be filled.
inline std::string driveFolder(char letter) {
    const char* drives = std::getenv("STARLANCE_CD_DRIVES");
    return std::string(drives != nullptr ? drives : "(STARLANCE_CD_DRIVES unset)") + "\\" + letter +
           "\\";
}
