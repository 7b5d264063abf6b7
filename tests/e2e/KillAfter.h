// What the crash sweep and kill_after.dll agree on: the environment that tells the library when
// to end the program and where to log its changes, and the exit code of a program it ended.
#pragma once

constexpr const char* kKillAfterVariable = "STARLANCE_KILL_AFTER";
constexpr const char* kChangeLogVariable = "STARLANCE_CHANGE_LOG";
constexpr unsigned kKilledExitCode = 0xDEAD;
