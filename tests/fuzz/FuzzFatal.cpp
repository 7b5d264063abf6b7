// The fatal report of fuzz targets: a report ends the current input, not the fuzzer.
#include "FuzzFatal.h"

#include "Fatal.h"
#include "TextFormat.h"

#include <csetjmp>
#include <cstdlib>

namespace {

std::jmp_buf* reportTarget = nullptr;
const char* reportText = "";

} // namespace

// Malformed input is meant to end in a fatal report, and libFuzzer counts every process exit
// as a crash, so the report is formatted (as the program would) and then jumps back into
// runUntilFatal; the target frees what the input built and takes the next input. A report
// outside runUntilFatal is a real bug and aborts.
void fatal(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    reportText = formatFatalText(format, args);
    va_end(args);
    if (reportTarget == nullptr) {
        std::abort();
    }
    std::longjmp(*reportTarget, 1);
}

const char* lastFatalReport() {
    return reportText;
}

bool runUntilFatal(void (*body)(void*), void* context) {
    std::jmp_buf here;
    std::jmp_buf* const outer = reportTarget;
    reportTarget = &here;
    if (setjmp(here) != 0) {
        reportTarget = outer;
        return false;
    }
    body(context);
    reportTarget = outer;
    return true;
}
