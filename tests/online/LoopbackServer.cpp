#include "LoopbackServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

LoopbackServer::LoopbackServer()
    : server (std::make_unique<httplib::Server>())
{
    // Whatever the environment says, loopback requests go straight to this server, and a
    // client that hangs up ends a write with an error rather than the program.
    setenv ("no_proxy", "127.0.0.1,localhost", 1);
    setenv ("NO_PROXY", "127.0.0.1,localhost", 1);
    std::signal (SIGPIPE, SIG_IGN);

    // Catalogue tests hold dozens of connections open at once.
    server->new_task_queue = [] { return new httplib::ThreadPool (64); };

    server->Get (R"(.*)", [this] (const httplib::Request& request, httplib::Response& response) {
        Route route;
        {
            std::lock_guard<std::mutex> guard (lock);
            // Counted before the lookup, so requests to a path with no route still show in
            // requestCount.
            ++records[request.path].requests;
            const auto found = routes.find (request.path);

            if (found == routes.end())
            {
                response.status = 404;
                response.set_content ("no such route", "text/plain");
                return;
            }

            // A copy lets the lock go before the delay, and a later setRoute cannot change a reply
            // already started.
            route = found->second;
        }

        // False only when the server is stopping; the 503 lets the handler return at once so
        // shutdown can finish.
        if (! waitUnlessStopping (route.delayMs))
        {
            response.status = 503;
            return;
        }

        response.status = route.status;

        if (! route.location.empty())
            response.set_header ("Location", route.location);

        if (route.kind == Route::Body::whole)
        {
            response.set_content (route.body, route.contentType);
            return;
        }

        const auto path = request.path;
        // Path and route are captured by value because the provider runs after the handler
        // returns. The offset is the bytes already written: a 40-byte trickled body in 16-byte
        // pieces goes out as 16, 16 and 8 bytes, and offset 40 ends it. An endless body never
        // calls done.
        response.set_chunked_content_provider (route.contentType, [this, path, route] (size_t offset, httplib::DataSink& sink) {
            if (route.kind == Route::Body::trickled && offset >= route.body.size())
            {
                sink.done();
                return true;
            }

            const auto piece = route.kind == Route::Body::trickled
                                   ? route.body.substr (offset, route.piece)
                                   : std::string (route.piece, 'x');

            // A failed write means the client has gone; returning false ends the transfer.
            if (! sink.write (piece.data(), piece.size()))
            {
                std::lock_guard<std::mutex> guard (lock);
                records[path].clientLeft = true;
                return false;
            }

            {
                std::lock_guard<std::mutex> guard (lock);
                records[path].bytesSent += piece.size();
            }

            // Waits pauseMs between pieces; a stop ends the stream instead of sending more.
            return waitUnlessStopping (route.pauseMs);
        });
    });

    // Binding here, before the thread starts, means the port is known once the constructor
    // returns.
    port = server->bind_to_any_port ("127.0.0.1");
    thread = std::thread ([this] { server->listen_after_bind(); });
}

LoopbackServer::~LoopbackServer()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        // Set under the lock so a waiter cannot check its predicate and then miss the notify.
        stopped = true;
    }

    wake.notify_all();
    // Waiting handlers must wake and return first, or stop and join could wait on them.
    server->stop();
    thread.join();
}

std::string LoopbackServer::root() const
{
    return "http://127.0.0.1:" + std::to_string (port) + "/";
}

void LoopbackServer::setRoute (const std::string& path, Route route)
{
    std::lock_guard<std::mutex> guard (lock);
    routes[path] = std::move (route);
}

int LoopbackServer::requestCount (const std::string& path) const
{
    std::lock_guard<std::mutex> guard (lock);
    const auto found = records.find (path);
    return found == records.end() ? 0 : found->second.requests;
}

bool LoopbackServer::clientLeft (const std::string& path) const
{
    std::lock_guard<std::mutex> guard (lock);
    const auto found = records.find (path);
    return found != records.end() && found->second.clientLeft;
}

size_t LoopbackServer::bytesSent (const std::string& path) const
{
    std::lock_guard<std::mutex> guard (lock);
    const auto found = records.find (path);
    return found == records.end() ? 0 : found->second.bytesSent;
}

void LoopbackServer::releaseStalls()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        stallsReleased = true;
    }

    wake.notify_all();
}

std::string LoopbackServer::closedPortRoot()
{
    // A port the system just handed out and took back: nothing listens there now.
    const auto socketHandle = socket (AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    socklen_t length = sizeof (address);

    // Binding to port 0 lets the system choose a free port, and getsockname reads back which one
    // it chose.
    bind (socketHandle, reinterpret_cast<sockaddr*> (&address), sizeof (address));
    getsockname (socketHandle, reinterpret_cast<sockaddr*> (&address), &length);
    close (socketHandle);

    return "http://127.0.0.1:" + std::to_string (ntohs (address.sin_port)) + "/";
}

LoopbackServer::Route LoopbackServer::text (std::string body, int status, int delayMs)
{
    Route route;
    route.body = std::move (body);
    route.status = status;
    route.delayMs = delayMs;
    return route;
}

LoopbackServer::Route LoopbackServer::redirect (std::string location, int status)
{
    Route route;
    route.status = status;
    route.location = std::move (location);
    route.body = "moved";
    return route;
}

bool LoopbackServer::waitUnlessStopping (int milliseconds)
{
    // A negative time waits until a stop or releaseStalls, and returns true only when released
    // without a stop. Any other time waits at most that long and ends early only on a stop,
    // because releaseStalls does not cut short a timed delay.
    std::unique_lock<std::mutex> guard (lock);

    if (milliseconds < 0)
    {
        wake.wait (guard, [this] { return stopped || stallsReleased; });
        return ! stopped;
    }

    // wait_for with a predicate returns that predicate's value, so this is true when the time ran
    // out without a stop.
    return ! wake.wait_for (guard, std::chrono::milliseconds (milliseconds), [this] { return stopped; });
}
