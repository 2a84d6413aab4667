// A clock for the window's session (and so for the turtle's delays) that a test advances
// itself: it moves only when read, by a fixed step, and when slept on, by the sleep's length.
// What a test checks on it depends on the commands run, never on the machine's speed.
#pragma once

#include "DrawingSession.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

class TestClock {
public:
    TestClock(DrawingSession& session, std::chrono::nanoseconds perRead)
        : session_(session)
        , time_(session.Now())
        , perRead_(perRead)
    {
        session.SetClock(
            [this] {
                ++reads;
                time_ += perRead_;
                if (onRead)
                    onRead();
                return time_;
            },
            [this](std::chrono::nanoseconds duration) {
                sleeps.push_back(duration);
                time_ += duration;
            });
    }
    ~TestClock() { session_.SetClock(nullptr, nullptr); }

    std::chrono::nanoseconds Time() const { return time_; }
    // A wait until `until` (nothing where the clock is past it already).
    void AdvanceTo(std::chrono::nanoseconds until) { time_ = std::max(time_, until); }

    // Called at every read, after the clock moved (it may throw: the drawing that read it ends).
    std::function<void()> onRead;
    int reads = 0;
    std::vector<std::chrono::nanoseconds> sleeps;

private:
    DrawingSession& session_;
    std::chrono::nanoseconds time_;
    std::chrono::nanoseconds perRead_;
};
