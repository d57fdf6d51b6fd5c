#include "StalledLookup.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace
{
// Never destroyed: lookups still wait in them when the program exits, and destroying a
// condition variable waits for its waiters.
struct State
{
    std::mutex lock;
    std::condition_variable released;
    int numWaiting = 0;
    int generation = 0;
    std::vector<std::string> asked;
};

State& state()
{
    static auto* instance = new State();
    return *instance;
}

bool isNumeric (const char* node)
{
    unsigned char address[16];
    return inet_pton (AF_INET, node, address) == 1 || inet_pton (AF_INET6, node, address) == 1;
}
} // namespace

namespace StalledLookup
{
void (*announce) (const char* name) = nullptr;

int waiting()
{
    std::lock_guard<std::mutex> guard (state().lock);
    return state().numWaiting;
}

std::vector<std::string> namesAsked()
{
    std::lock_guard<std::mutex> guard (state().lock);
    return state().asked;
}

void releaseAll()
{
    {
        std::lock_guard<std::mutex> guard (state().lock);
        ++state().generation;
    }

    state().released.notify_all();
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

    if (StalledLookup::announce != nullptr)
        StalledLookup::announce (node);

    std::unique_lock<std::mutex> guard (state().lock);
    state().asked.push_back (node);
    ++state().numWaiting;
    const auto start = state().generation;
    state().released.wait_for (guard, std::chrono::minutes (1), [start] { return state().generation != start; });
    --state().numWaiting;
    return EAI_AGAIN;
}
