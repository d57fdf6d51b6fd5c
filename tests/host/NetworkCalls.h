#pragma once

#include <string>
#include <vector>

// Records every call that would reach the network: a connect() to any socket but a local
// (Unix domain) one, and every host name lookup. The hooks replace those functions for the
// whole process, the dlopen'ed plug-in and the libraries it loads included, and then call
// the system's own.
namespace NetworkCalls
{
void clear();
// One line per call since the last clear(), as "connect (family 2)" or "getaddrinfo host".
std::vector<std::string> recorded();
} // namespace NetworkCalls
