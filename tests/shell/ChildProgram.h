#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A program the test starts with its own environment and output file, and signals or
// waits for. It is killed when the test ends early, and when the test process dies.
class ChildProgram
{
public:
    ChildProgram (const std::vector<std::string>& arguments, const std::string& outputFile);
    ~ChildProgram();

    ChildProgram (const ChildProgram&) = delete;
    ChildProgram& operator= (const ChildProgram&) = delete;

    bool isRunning();
    void signal (int signalNumber);

    // The exit code once the program ended by itself (a signal gives 128 + its number),
    // or nothing when it was still running at the deadline.
    std::optional<int> waitForExit (int timeoutMilliseconds);

private:
    pid_t pid = -1;
    std::optional<int> exitCode;
};
