#include "ChildProgram.h"

#include <cerrno>
#include <chrono>
#include <csignal>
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
