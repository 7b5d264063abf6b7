// Answers the next message box of this process from a second thread while the test thread shows it.
#pragma once
#include "WindowDriver.h"

#include <gtest/gtest.h>

#include <thread>

class BoxAnswer {
public:
    explicit BoxAnswer(int button, const char* caption = nullptr)
        : answerer([this, button, caption] {
              answered = driver::answerMessageBox(GetCurrentProcessId(), caption, button, boxSeen);
          }) {}
    BoxAnswer(const BoxAnswer&) = delete;
    BoxAnswer& operator=(const BoxAnswer&) = delete;
    ~BoxAnswer() {
        if (answerer.joinable()) {
            answerer.join();
        }
    }

    // Waits for the answer; a failure is reported when no box appeared.
    const driver::MessageBoxSeen& seen() {
        if (answerer.joinable()) {
            answerer.join();
            EXPECT_TRUE(answered) << "no message box appeared";
        }
        return boxSeen;
    }

private:
    driver::MessageBoxSeen boxSeen;
    bool answered = false;
    std::thread answerer;
};
