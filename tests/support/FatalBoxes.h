// Observing fatal reports in Windows tests: a death test whose child answers the "Fatal" box.
#pragma once
#include "Fatal.h"

#include <gtest/gtest.h>

// Starts a thread that closes every "Fatal" box of this process and copies its
// text to stderr as "Fatal box: <text>", where a death test can match it.
void answerFatalBoxes();

#define EXPECT_FATAL(statement, regex)                                                             \
    EXPECT_EXIT(                                                                                   \
        {                                                                                          \
            answerFatalBoxes();                                                                    \
            statement;                                                                             \
        },                                                                                         \
        ::testing::ExitedWithCode(kFatalExitCode), regex)
