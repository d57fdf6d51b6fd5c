#include "StalledLookup.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace
{
std::mutex lock;
std::condition_variable released;
int numWaiting = 0;
int generation = 0;
std::vector<std::string> asked;

bool isNumeric (const char* node)
{
    unsigned char address[16];
    return inet_pton (AF_INET, node, address) == 1 || inet_pton (AF_INET6, node, address) == 1;
}
} // namespace

namespace StalledLookup
{
int waiting()
{
    std::lock_guard<std::mutex> guard (lock);
    return numWaiting;
}

std::vector<std::string> namesAsked()
{
    std::lock_guard<std::mutex> guard (lock);
    return asked;
}

void releaseAll()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        ++generation;
    }

    released.notify_all();
}
} // namespace StalledLookup

extern "C" __attribute__ ((visibility ("default"))) int getaddrinfo (const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** result)
{
    if (node == nullptr || isNumeric (node))
    {
        static const auto system = reinterpret_cast<int (*) (const char*, const char*, const struct addrinfo*, struct addrinfo**)> (
            dlsym (RTLD_NEXT, "getaddrinfo"));
        return system (node, service, hints, result);
    }

    // Names of the reserved top-level domain stall; any other fails at once, unasked.
    const std::string name (node);
    const std::string stalling (".invalid");

    if (name.size() < stalling.size() || name.compare (name.size() - stalling.size(), stalling.size(), stalling) != 0)
        return EAI_NONAME;

    std::unique_lock<std::mutex> guard (lock);
    asked.push_back (node);
    ++numWaiting;
    const auto start = generation;
    released.wait_for (guard, std::chrono::minutes (1), [start] { return generation != start; });
    --numWaiting;
    return EAI_AGAIN;
}
