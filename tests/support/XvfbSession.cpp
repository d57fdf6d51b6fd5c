#include "XvfbSession.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
// Only a guard against a server that never answers: a busy machine starts it slowly.
constexpr int startTimeoutMilliseconds = 60000;
constexpr int maxAttempts = 200;
constexpr int notInstalled = 127; // the exit status of a child whose exec failed

// Connects to the server's local socket: proof that it accepts clients.
bool acceptsConnections (int displayNumber)
{
    const auto path = "/tmp/.X11-unix/X" + std::to_string (displayNumber);

    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy (address.sun_path, path.c_str(), sizeof (address.sun_path) - 1);

    const auto fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (fd < 0)
        return false;

    const auto connected = ::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;
    ::close (fd);
    return connected;
}
} // namespace

XvfbSession::XvfbSession()
{
    if (const auto* existing = std::getenv ("DISPLAY"); existing != nullptr && *existing != 0)
    {
        displayName = existing;
        available = true;
        return;
    }

    available = start();

    if (available)
        ::setenv ("DISPLAY", displayName.c_str(), 1);
    else
        stop();
}

XvfbSession::~XvfbSession()
{
    stop();
}

bool XvfbSession::start()
{
    // Display numbers from 100 up, so that programs without a DISPLAY, which JUCE points at
    // ":0", never reach a server that goes away when its test ends; a start that depends on
    // the process keeps test programs started side by side apart.
    const auto first = 100 + (int) (::getpid() % 800);

    for (int attempt = 0; attempt < maxAttempts; ++attempt)
    {
        const auto number = first + attempt;

        if (::access (("/tmp/.X" + std::to_string (number) + "-lock").c_str(), F_OK) == 0
            || ::access (("/tmp/.X11-unix/X" + std::to_string (number)).c_str(), F_OK) == 0)
            continue;

        if (startOn (number))
        {
            displayName = ":" + std::to_string (number);
            error.clear();
            return true;
        }

        if (stop() == notInstalled)
        {
            error = "Xvfb is not installed";
            return false;
        }
    }

    if (error.empty())
        error = "no free display number";

    return false;
}

bool XvfbSession::startOn (int displayNumber)
{
    // The server writes its display number to this pipe once it listens; a server that
    // cannot take the number ends instead.
    int readyPipe[2];

    if (::pipe (readyPipe) != 0)
    {
        error = std::string ("pipe: ") + std::strerror (errno);
        return false;
    }

    const auto parent = ::getpid();
    serverPid = ::fork();

    if (serverPid < 0)
    {
        error = std::string ("fork: ") + std::strerror (errno);
        ::close (readyPipe[0]);
        ::close (readyPipe[1]);
        return false;
    }

    if (serverPid == 0)
    {
        ::prctl (PR_SET_PDEATHSIG, SIGTERM);

        if (::getppid() != parent)
            ::_exit (1);

        ::close (readyPipe[0]);

        if (const auto devNull = ::open ("/dev/null", O_RDWR); devNull >= 0)
        {
            ::dup2 (devNull, STDIN_FILENO);
            ::dup2 (devNull, STDOUT_FILENO);
            ::dup2 (devNull, STDERR_FILENO);
        }

        const auto display = ":" + std::to_string (displayNumber);
        const auto fdText = std::to_string (readyPipe[1]);
        ::execlp ("Xvfb", "Xvfb", display.c_str(), "-displayfd", fdText.c_str(), "-screen", "0", "1280x1024x24",
                  "-nolisten", "tcp", static_cast<char*> (nullptr));
        ::_exit (notInstalled);
    }

    ::close (readyPipe[1]);

    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (startTimeoutMilliseconds);

    while (text.find ('\n') == std::string::npos)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count();

        if (left <= 0)
            break;

        pollfd request { readyPipe[0], POLLIN, 0 };

        if (::poll (&request, 1, (int) left) <= 0)
            continue;

        char buffer[32];
        const auto got = ::read (readyPipe[0], buffer, sizeof (buffer));

        if (got <= 0)
            break; // the server ended: the number is taken, or there is no Xvfb

        text.append (buffer, (size_t) got);
    }

    ::close (readyPipe[0]);

    if (text.find ('\n') == std::string::npos)
    {
        error = "Xvfb did not start on :" + std::to_string (displayNumber);
        return false;
    }

    while (! acceptsConnections (displayNumber))
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            error = "Xvfb on :" + std::to_string (displayNumber) + " does not accept connections";
            return false;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    return true;
}

int XvfbSession::stop()
{
    if (serverPid <= 0)
        return -1;

    ::kill (serverPid, SIGTERM);

    int status = 0;
    while (::waitpid (serverPid, &status, 0) < 0 && errno == EINTR) {}

    serverPid = -1;
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}

void tolerateX11Errors()
{
    // JUCE loads the same library at run time, so the handler set here is the one it uses.
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    if (auto* library = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL))
        if (auto* setHandler = reinterpret_cast<SetErrorHandler> (::dlsym (library, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}

int withTestDisplay (int argc, char** argv, const std::function<int()>& tests)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp (argv[i], "--gtest_list_tests") == 0)
            return tests();

    const XvfbSession display;

    if (! display.hasDisplay())
    {
        std::fprintf (stderr, "No display: %s\n", display.getError().c_str());
        return 1;
    }

    tolerateX11Errors();
    return tests();
}
