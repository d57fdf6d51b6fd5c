#pragma once

#include <memory>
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

// Runs a command through the shell and returns its standard output.
std::string outputOf (const std::string& command);

// A JACK server on the dummy driver (no sound card), under a name of its own that this
// process's JACK clients use too, so that test runs side by side do not meet. Its output goes
// to the file given.
class JackDummyServer
{
public:
    explicit JackDummyServer (const std::string& outputFile);
    ~JackDummyServer();

    bool isRunning() const { return running; }
    const std::string& getName() const { return name; }

    // "jack_lsp -c": every port, each followed by the ports connected to it.
    static std::string portsAndConnections();

private:
    std::string name;
    std::unique_ptr<ChildProgram> server;
    bool running = false;
};
