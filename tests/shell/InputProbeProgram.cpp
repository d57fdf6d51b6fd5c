// JUCE's headers with its X11 window system: the probe reads JUCE's own display connection.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_gui_basics/juce_gui_basics.h>

// Xlib's own view of a display, to walk its queue without reading more into it.
#include <X11/Xlibint.h>

#include <dlfcn.h>
#include <poll.h>

#include <chrono>
#include <cstdio>

juce::JUCEApplicationBase* juce_CreateApplication();

// The standalone program with its event loop watched. JUCE's loop sleeps in poll on every
// descriptor it handles, the X connection's among them; each time it goes to sleep while X
// events wait in Xlib's queue and no descriptor is ready to wake it, the program says so on
// its standard error, with the events' types and how long the loop then slept.
extern "C" int poll (pollfd* descriptors, nfds_t count, int timeout)
{
    using Poll = int (*) (pollfd*, nfds_t, int);
    static const auto realPoll = reinterpret_cast<Poll> (::dlsym (RTLD_NEXT, "poll"));

    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    // Only the message thread's event loop polls the X connection with other descriptors;
    // Xlib waiting for a reply polls it alone.
    const auto isTheEventLoop = [&] {
        if (timeout == 0 || count < 2 || display == nullptr || ! juce::MessageManager::existsAndIsCurrentThread())
            return false;

        for (nfds_t i = 0; i < count; ++i)
            if (descriptors[i].fd == ConnectionNumber (display))
                return true;

        return false;
    };

    if (! isTheEventLoop() || QLength (display) == 0 || realPoll (descriptors, count, 0) != 0)
        return realPoll (descriptors, count, timeout);

    juce::String types;

    for (auto* queued = reinterpret_cast<_XDisplay*> (display)->head; queued != nullptr; queued = queued->next)
        types << " " << queued->event.type;

    const auto start = std::chrono::steady_clock::now();
    const auto result = realPoll (descriptors, count, timeout);
    const auto slept = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();

    std::fprintf (stderr, "input probe: the event loop slept %.1f ms with X events of the types%s queued\n", slept, types.toRawUTF8());
    std::fflush (stderr);
    return result;
}

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
