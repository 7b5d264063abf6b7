// The fatal report of fuzz targets: a report ends the current input, not the fuzzer.
#pragma once

// Runs body(context); false when a fatal report ended it. Frames between here and the
// report must hold nothing with a destructor: the report leaves them by longjmp.
bool runUntilFatal(void (*body)(void*), void* context);

// The text of the last fatal report.
const char* lastFatalReport();
