#include "MakerServer.h"
#include "StalledLookup.h"

#include <juce_events/juce_events.h>

#include <cstdio>

juce::JUCEApplicationBase* juce_CreateApplication();

// The standalone program as if built with a server root whose name never resolves: its news
// check and its catalogue request wait for lookups that never answer, each noted on the
// standard error as it starts.
juce::String MakerServer::root()
{
    return "http://maker.invalid/";
}

int main (int argc, char* argv[])
{
    StalledLookup::announce = [] (const char* name) {
        std::fprintf (stderr, "stalled lookup: %s\n", name);
        std::fflush (stderr);
    };

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
