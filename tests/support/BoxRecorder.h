// Closing every box or dialog of this process while an operation runs, keeping what each one said.
#pragma once
#include "WindowDriver.h"

#include <atomic>
#include <thread>
#include <vector>

// Lets a test check that an operation showed exactly the boxes it should (often none). Every
// dialog of the process counts, and each is closed with the given button.
class BoxRecorder {
public:
    explicit BoxRecorder(int button = IDOK)
        : recorder([this, button] {
              while (!stopping) {
                  driver::MessageBoxSeen seen;
                  if (driver::answerMessageBox(GetCurrentProcessId(), nullptr, button, seen,
                                               kPollMs)) {
                      boxesSeen.push_back(seen);
                  }
              }
          }) {}
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;
    ~BoxRecorder() { stop(); }

    // The boxes seen, in order.
    const std::vector<driver::MessageBoxSeen>& stop() {
        stopping = true;
        if (recorder.joinable()) {
            recorder.join();
        }
        return boxesSeen;
    }

private:
    static constexpr DWORD kPollMs = 50;
    std::atomic<bool> stopping{false};
    std::vector<driver::MessageBoxSeen> boxesSeen;
    std::thread recorder;
};
