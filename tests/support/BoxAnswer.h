// Answers the next message box of this process from a second thread while the test thread shows it.
#pragma once
#include "WindowDriver.h"

#include <gtest/gtest.h>

#include <thread>

class BoxAnswer {
public:
    explicit BoxAnswer(int button, const char* caption = nullptr)
        : thread_([this, button, caption] {
              answered_ = driver::answerMessageBox(GetCurrentProcessId(), caption, button, seen_);
          }) {}
    BoxAnswer(const BoxAnswer&) = delete;
    BoxAnswer& operator=(const BoxAnswer&) = delete;
    ~BoxAnswer() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    // Waits for the answer; a failure is reported when no box appeared.
    const driver::MessageBoxSeen& seen() {
        if (thread_.joinable()) {
            thread_.join();
            EXPECT_TRUE(answered_) << "no message box appeared";
        }
        return seen_;
    }

private:
    driver::MessageBoxSeen seen_;
    bool answered_ = false;
    std::thread thread_;
};
