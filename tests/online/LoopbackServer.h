#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib
{
class Server;
}

// A real HTTP server on 127.0.0.1, on a port of its own, answering GETs from a table of
// routes. Replies can wait, trickle or never end; stalls end when the server stops.
class LoopbackServer
{
public:
    struct Route
    {
        enum class Body
        {
            whole,    // the body at once, with its length
            trickled, // the body in pieces of `piece` bytes, `pauseMs` apart, then the end
            endless,  // pieces of `piece` bytes, `pauseMs` apart, until the client goes
        };

        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
        std::string location; // a "Location" header, for redirects
        int delayMs = 0; // before the reply; -1 waits until the server stops (or releaseStalls)
        Body kind = Body::whole;
        size_t piece = 16384;
        int pauseMs = 0;
    };

    LoopbackServer();
    ~LoopbackServer();

    // "http://127.0.0.1:<port>/".
    std::string root() const;

    void setRoute (const std::string& path, Route route);

    // Requests that reached a path so far.
    int requestCount (const std::string& path) const;
    // The client of a trickled or endless body went away before its end.
    bool clientLeft (const std::string& path) const;
    // Bytes of a trickled or endless body that were sent.
    size_t bytesSent (const std::string& path) const;

    // Lets the replies that wait until the server stops go out now, as their routes say, and
    // later ones at once.
    void releaseStalls();

    // The root of a port on 127.0.0.1 where nothing listens.
    static std::string closedPortRoot();

    static Route text (std::string body, int status = 200, int delayMs = 0);
    static Route redirect (std::string location, int status = 302);

private:
    struct Record
    {
        int requests = 0;
        bool clientLeft = false;
        size_t bytesSent = 0;
    };

    bool waitUnlessStopping (int milliseconds);
    void handle (const std::string& path, Route& route);

    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;

    mutable std::mutex lock;
    std::condition_variable wake;
    bool stopped = false;
    bool stallsReleased = false;
    std::map<std::string, Route> routes;
    std::map<std::string, Record> records;
};
