#pragma once

#include <string>
#include <vector>

// Replaces the program's name lookups (getaddrinfo) as a resolver that never answers: a
// numeric address is answered by the system, which needs no lookup for it; a name in the
// reserved domain "invalid" (as maker.invalid) waits until released, or a minute has passed,
// and then fails; any other name fails at once. So no name ever leaves the machine.
namespace StalledLookup
{
// Lookups of host names that are waiting now.
int waiting();
// Every name in "invalid" asked for so far.
std::vector<std::string> namesAsked();
// Ends every waiting lookup, with a failure.
void releaseAll();

// Called with the name when a lookup starts to wait, on the thread that asked; none when null.
extern void (*announce) (const char* name);
} // namespace StalledLookup
