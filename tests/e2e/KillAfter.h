// What the crash sweep and kill_after.dll agree on: the environment that tells the library when
// to cut the program short and where to log its changes, the event by which it asks the sweep to
// end the program, and the exit code of a program ended so.
#pragma once

#include <string>

constexpr const char* kKillAfterVariable = "STARLANCE_KILL_AFTER";
constexpr const char* kChangeLogVariable = "STARLANCE_CHANGE_LOG";
constexpr unsigned kKilledExitCode = 0xDEAD;

// Named by the program's process id; the sweep makes it before the library loads. A program that
// ended itself would run its exit code beside threads the system stopped in mid-call, which under
// Wine can hang it or break its heap; ended from outside, it is gone at once.
inline std::string killRequestName(unsigned long processId) {
    return "starlance-kill-request-" + std::to_string(processId);
}
