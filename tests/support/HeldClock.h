#pragma once

// Holds the monotonic clock still on the thread that makes one of these (the message thread
// in a test), from the moment it is made, and moves it on only when told. JUCE reads that
// clock for Time::getMillisecondCounter and its relatives, so animations timed by it,
// juce::ComponentAnimator's among them, take exactly the steps a test gives them whenever
// the message loop runs, however late their timer fires on a busy machine. Other threads
// keep the real time, so JUCE's timers still fire.
//
// A program that uses it links glockwave_held_clock, which wraps clock_gettime.
class HeldClock
{
public:
    HeldClock();
    ~HeldClock();

    HeldClock (const HeldClock&) = delete;
    HeldClock& operator= (const HeldClock&) = delete;

    // Moves the clock on to that many milliseconds after it was made; never back.
    void advanceTo (int milliseconds);

    // The held reading of this thread, in nanoseconds.
    long long nanoseconds() const noexcept;

private:
    long long startNanoseconds = 0;
    int elapsedMilliseconds = 0;
};
