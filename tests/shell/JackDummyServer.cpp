#include "JackDummyServer.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace
{
std::atomic<bool> serverStarting { false };

// While the server starts, every attempt to reach it fails with a message that means nothing.
void printJackError (const char* message)
{
    if (! serverStarting.load())
        std::fprintf (stderr, "%s\n", message);
}
} // namespace

std::string JackDummyServer::nameForThisProcess()
{
    return "glockwave-test-" + std::to_string (::getpid());
}

void JackDummyServer::useServer (const std::string& serverName)
{
    ::setenv ("JACK_DEFAULT_SERVER", serverName.c_str(), 1);
    ::setenv ("JACK_NO_START_SERVER", "1", 1);
}

JackDummyServer::JackDummyServer (const std::string& outputFile)
    : name (nameForThisProcess())
{
    useServer (name);

    // The client timeout also bounds what the server waits for a graph change to take effect
    // (ten times as long): without one it is two periods, 23 ms, far less than a busy machine
    // takes to run a cycle through every client.
    server = std::make_unique<ChildProgram> (std::vector<std::string> { "jackd", "--no-realtime", "-t", "2000", "-n", name, "-d", "dummy", "-r", "44100", "-p", "512" },
                                             outputFile);

    jack_set_error_function (printJackError);
    serverStarting = true;

    // Only a guard against a server that never comes: a busy machine starts it slowly.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    const auto clientName = name + "-ports";
    const auto hasOutputs = [this] { return client != nullptr && jack_port_by_name (client, "system:playback_1") != nullptr; };

    while (server->isRunning() && std::chrono::steady_clock::now() < deadline)
    {
        if (client == nullptr)
            client = jack_client_open (clientName.c_str(), JackNoStartServer, nullptr);

        if (hasOutputs())
            break;

        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    serverStarting = false;

    if (client != nullptr && ! hasOutputs())
    {
        jack_client_close (client);
        client = nullptr;
    }
}

JackDummyServer::~JackDummyServer()
{
    if (client != nullptr)
        jack_client_close (client);

    server->signal (SIGTERM);

    if (! server->waitForExit (60000).has_value())
        server->signal (SIGKILL);
}

std::string JackDummyServer::portsAndConnections() const
{
    std::string text;

    if (client == nullptr)
        return text;

    if (const auto** ports = jack_get_ports (client, nullptr, nullptr, 0))
    {
        for (auto** port = ports; *port != nullptr; ++port)
        {
            text.append (*port).append ("\n");

            if (const auto** connections = jack_port_get_all_connections (client, jack_port_by_name (client, *port)))
            {
                for (auto** connection = connections; *connection != nullptr; ++connection)
                    text.append ("   ").append (*connection).append ("\n");

                jack_free (connections);
            }
        }

        jack_free (ports);
    }

    return text;
}

JackClientOpeningTurn::JackClientOpeningTurn()
{
    file = ::open ("/tmp/glockwave-jack-client-opening.lock", O_RDONLY | O_CREAT | O_CLOEXEC, 0666);

    while (file >= 0 && ::flock (file, LOCK_EX) != 0 && errno == EINTR)
    {
    }
}

void JackClientOpeningTurn::release()
{
    if (file >= 0)
        ::close (file);

    file = -1;
}
