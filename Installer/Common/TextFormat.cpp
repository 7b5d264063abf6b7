// Bounded printf-style formatting into the fixed report buffers.
#include "TextFormat.h"

#include <cstdio>
#include <cstring>

void formatTextArgs(char* buffer, std::size_t capacity, const char* nullText, const char* format,
                    std::va_list args) {
    // Zero capacity leaves no room even for a terminator, so the buffer is left untouched.
    if (capacity == 0) {
        return;
    }
    if (format == nullptr) {
        std::snprintf(buffer, capacity, "%s", nullText);
        return;
    }
    // A negative result is an encoding error that may leave the buffer partly written, so it is
    // emptied; too-long text is cut at capacity - 1.
    if (std::vsnprintf(buffer, capacity, format, args) < 0) {
        buffer[0] = '\0';
    }
}

const char* formatFatalText(const char* format, std::va_list args) {
    static char text[512];
    formatTextArgs(text, sizeof text, "(null)", format, args);
    return text;
}
