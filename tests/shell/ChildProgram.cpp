#include "ChildProgram.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

ChildProgram::ChildProgram (const std::vector<std::string>& arguments, const std::string& outputFile)
{
    std::vector<char*> argv;

    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));

    argv.push_back (nullptr);

    const auto parent = ::getpid();
    pid = ::fork();

    if (pid == 0)
    {
        ::prctl (PR_SET_PDEATHSIG, SIGKILL);

        if (::getppid() != parent)
            ::_exit (127);

        if (const auto out = ::open (outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644); out >= 0)
        {
            ::dup2 (out, STDOUT_FILENO);
            ::dup2 (out, STDERR_FILENO);
        }

        if (const auto in = ::open ("/dev/null", O_RDONLY); in >= 0)
            ::dup2 (in, STDIN_FILENO);

        ::execvp (argv[0], argv.data());
        ::_exit (127);
    }
}

ChildProgram::~ChildProgram()
{
    if (isRunning())
    {
        ::kill (pid, SIGKILL);
        waitForExit (10000);
    }
}

bool ChildProgram::isRunning()
{
    if (pid <= 0 || exitCode.has_value())
        return false;

    int status = 0;
    const auto result = ::waitpid (pid, &status, WNOHANG);

    if (result == 0)
        return true;

    if (result == pid)
        exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    else
        exitCode = -1;

    return false;
}

void ChildProgram::signal (int signalNumber)
{
    if (isRunning())
        ::kill (pid, signalNumber);
}

std::optional<int> ChildProgram::waitForExit (int timeoutMilliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMilliseconds);

    while (isRunning())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    return exitCode;
}

std::string outputOf (const std::string& command)
{
    std::string text;

    if (auto* pipe = ::popen (command.c_str(), "r"))
    {
        char buffer[4096];

        while (const auto got = std::fread (buffer, 1, sizeof (buffer), pipe))
            text.append (buffer, got);

        ::pclose (pipe);
    }

    return text;
}

JackDummyServer::JackDummyServer (const std::string& outputFile)
    : name ("glockwave-test-" + std::to_string (::getpid()))
{
    ::setenv ("JACK_DEFAULT_SERVER", name.c_str(), 1);
    ::setenv ("JACK_NO_START_SERVER", "1", 1);

    server = std::make_unique<ChildProgram> (std::vector<std::string> { "jackd", "--no-realtime", "-n", name, "-d", "dummy", "-r", "44100", "-p", "512" },
                                             outputFile);

    // Only a guard against a server that never comes: a busy machine starts it slowly.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);

    while (server->isRunning() && std::chrono::steady_clock::now() < deadline)
    {
        if (portsAndConnections().find ("system:playback_1") != std::string::npos)
        {
            running = true;
            return;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
}

JackDummyServer::~JackDummyServer()
{
    server->signal (SIGTERM);

    if (! server->waitForExit (60000).has_value())
        server->signal (SIGKILL);
}

// A JACK client that connects while another one registers can hang in libjack; a query
// that takes far longer than a busy machine needs is stopped and counts as no answer, so the
// caller just asks again.
std::string JackDummyServer::portsAndConnections()
{
    return outputOf ("timeout -k 1 20 jack_lsp -c 2>/dev/null");
}
