// What the boxes that ask about a folder, or name a drive that is not there, say.
#pragma once
#include <string>

// The question (or the message) on its line, the folder or drive root on the next.
inline std::string askedAbout(const std::string& question, const std::string& folder) {
    return question + "\r\n" + folder;
}
