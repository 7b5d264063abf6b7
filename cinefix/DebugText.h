// The plug-in's diagnostics: texts for the debugger output, never shown to the user.
#pragma once

void debugText(const char* text);

// Formats at most 1023 characters.
void debugFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
