// Bounded printf-style formatting into the fixed report buffers.
#pragma once
#include <cstdarg>
#include <cstddef>

// Writes at most capacity - 1 characters and always terminates; a missing
// format yields nullText instead.
void formatTextArgs(char* buffer, std::size_t capacity, const char* nullText, const char* format,
                    std::va_list args);

// The text of a fatal report as every implementation of fatal shows it: at most 511 characters,
// "(null)" for a missing format. One buffer, overwritten by the next call.
const char* formatFatalText(const char* format, std::va_list args);
