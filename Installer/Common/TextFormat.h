// Bounded printf-style formatting into the fixed report buffers.
#pragma once
#include <cstdarg>
#include <cstddef>

// Writes at most capacity - 1 characters and always terminates; a missing
// format yields nullText instead.
void formatTextArgs(char* buffer, std::size_t capacity, const char* nullText, const char* format,
                    std::va_list args);
