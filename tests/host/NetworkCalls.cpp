/*
 * Takes over connect and the host name lookups under their C names, so callers anywhere in the
 * process reach these wrappers first. Each wrapper adds a line to one shared list under a mutex,
 * then forwards to the next definition that dlsym finds. NetworkCalls::clear empties the list, and
 * recorded returns a copy taken under the same lock.
 */
#include "NetworkCalls.h"

#include <dlfcn.h>
#include <netdb.h>
#include <sys/socket.h>

#include <mutex>

namespace
{
std::mutex lock;
std::vector<std::string> calls;

void note (const std::string& call)
{
    std::lock_guard<std::mutex> guard (lock);
    calls.push_back (call);
}

// A lookup may pass a null name, and a null pointer cannot become a std::string.
std::string nameOf (const char* name)
{
    return name != nullptr ? name : "(none)";
}

// The system's own function of that name: the next one after this program's.
template <typename Function>
Function systemFunction (const char* name)
{
    // RTLD_NEXT skips this program's own definition, so a wrapper never calls itself.
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}
} // namespace

namespace NetworkCalls
{
void clear()
{
    std::lock_guard<std::mutex> guard (lock);
    calls.clear();
}

std::vector<std::string> recorded()
{
    std::lock_guard<std::mutex> guard (lock);
    return calls;
}
} // namespace NetworkCalls

extern "C"
{
int connect (int socket, const struct sockaddr* address, socklen_t length)
{
    // The function is looked up once, on the first call, and a function-local static is
    // initialised thread-safely.
    static const auto system = systemFunction<int (*) (int, const struct sockaddr*, socklen_t)> ("connect");

    // Unix domain connections stay on the machine, so they are not noted. A null address is noted
    // as family -1.
    if (address == nullptr || address->sa_family != AF_UNIX)
        note ("connect (family " + std::to_string (address != nullptr ? address->sa_family : -1) + ")");

    return system (socket, address, length);
}

int getaddrinfo (const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** result)
{
    static const auto system = systemFunction<int (*) (const char*, const char*, const struct addrinfo*, struct addrinfo**)> ("getaddrinfo");
    note ("getaddrinfo " + nameOf (node));
    return system (node, service, hints, result);
}

struct hostent* gethostbyname (const char* name)
{
    static const auto system = systemFunction<struct hostent* (*) (const char*)> ("gethostbyname");
    note ("gethostbyname " + nameOf (name));
    return system (name);
}

int gethostbyname_r (const char* name, struct hostent* entry, char* buffer, size_t length, struct hostent** result, int* error)
{
    static const auto system = systemFunction<int (*) (const char*, struct hostent*, char*, size_t, struct hostent**, int*)> ("gethostbyname_r");
    note ("gethostbyname_r " + nameOf (name));
    return system (name, entry, buffer, length, result, error);
}
}
