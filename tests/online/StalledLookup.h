#pragma once

#include <string>
#include <vector>

// Replaces the program's name lookups (getaddrinfo) as a resolver that never answers: a
// numeric address is answered by the system, which needs no lookup for it; a host name waits
// until released (or a minute has passed) and then fails. So no name ever leaves the machine.
namespace StalledLookup
{
// Lookups of host names that are waiting now.
int waiting();
// Every host name asked for so far.
std::vector<std::string> namesAsked();
// Ends every waiting lookup, with a failure.
void releaseAll();
} // namespace StalledLookup
