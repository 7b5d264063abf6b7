// ProgressFeed: where a pass over the files of a script shows the file it is at and how far it
// has come; the progress window is one (PB::feed).
#pragma once
#include <cstdint>

class ProgressFeed {
public:
    virtual void setFileName(const char* name) = 0;
    // Both bounds travel as 16-bit halves.
    virtual void setRange(std::int32_t low, std::int32_t high) = 0;
    virtual void setPosition(std::int32_t position) = 0;

protected:
    ~ProgressFeed() = default;
};
