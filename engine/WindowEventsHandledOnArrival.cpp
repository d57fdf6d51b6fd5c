// Before JUCE's first header: it then declares its X11 window system too.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
 #include <juce_events/native/juce_linux_EventLoopInternal.h>

 #include <X11/Xproto.h>
 #include <sys/eventfd.h>
 #include <unistd.h>

 #include <array>
 #include <atomic>
#endif

namespace platform
{
#if JUCE_LINUX
// Xlib turns each event it reads into its queue through the display's converter for that
// event type, whichever call read it. The hook wraps the converters of the core events on
// JUCE's connection: an event that enters the queue makes an eventfd readable, which JUCE's
// event loop (or a host's, to which JUCE passes its descriptors) watches, and its callback
// runs JUCE's own X handler, which takes whatever is queued. Events read by that handler
// itself wake it once more to find the queue empty; when nothing arrives, nothing runs.
class WindowEventsHandledOnArrival::Hook
{
public:
    Hook()
    {
        auto* windowSystem = juce::XWindowSystem::getInstance();
        display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
        setConverter = reinterpret_cast<SetConverter> (xlib.getFunction ("XESetWireToEvent"));

        if (display == nullptr || setConverter == nullptr)
            return;

        const auto fd = ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);

        if (fd < 0)
            return;

        wakeUp = fd;
        const auto connection = juce::X11Symbols::getInstance()->xConnectionNumber (display);
        juce::LinuxEventLoop::registerFdCallback (fd, [connection] (int readable) {
            eventfd_t count = 0;
            ::eventfd_read (readable, &count);
            // Lowered before the handler looks, so that what is queued after it looked wakes it.
            wakeUpRaised = false;
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
        });

        // JUCE calls Xlib on its display from the message thread alone, as this does, so no
        // event is converted while the converters change.
        const juce::XWindowSystemUtilities::ScopedXLock lock;

        for (int type = firstCoreEvent; type < LASTEvent; ++type)
            previous[(size_t) type] = setConverter (display, type, noteQueued);
    }

    ~Hook()
    {
        if (wakeUp < 0)
            return;

        // A display that JUCE has closed took the converters with it.
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

        if (windowSystem != nullptr && windowSystem->getDisplay() == display)
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;

            for (int type = firstCoreEvent; type < LASTEvent; ++type)
            {
                // One that has been replaced since stays as it is.
                const auto current = setConverter (display, type, previous[(size_t) type]);

                if (current != noteQueued)
                    setConverter (display, type, current);
            }
        }

        juce::LinuxEventLoop::unregisterFdCallback (wakeUp);
        ::close (wakeUp.exchange (-1));
    }

    Hook (const Hook&) = delete;
    Hook& operator= (const Hook&) = delete;

private:
    using Converter = Bool (*) (Display*, XEvent*, xEvent*);
    using SetConverter = Converter (*) (Display*, int, Converter);

    // X's KeyPress (JUCE's headers take the macro away); 0 and 1 are errors and replies.
    static constexpr int firstCoreEvent = 2;

    // Runs inside Xlib, under its display lock, on whichever thread read the event.
    static Bool noteQueued (Display* d, XEvent* event, xEvent* wire)
    {
        const auto queued = previous[(size_t) (wire->u.u.type & 0x7f)] (d, event, wire);

        if (queued && ! wakeUpRaised.exchange (true))
            if (const auto fd = wakeUp.load(); fd >= 0)
                ::eventfd_write (fd, 1);

        return queued;
    }

    // Xlib's own library, which JUCE has loaded already.
    juce::DynamicLibrary xlib { "libX11.so.6" };
    SetConverter setConverter = nullptr;
    ::Display* display = nullptr;

    inline static std::array<Converter, 128> previous {};
    inline static std::atomic<int> wakeUp { -1 };
    inline static std::atomic<bool> wakeUpRaised { false };
};
#else
class WindowEventsHandledOnArrival::Hook
{
};
#endif

WindowEventsHandledOnArrival::WindowEventsHandledOnArrival()
{
    // One hook however many ask for it; everything here runs on the message thread.
    static std::weak_ptr<Hook> shared;
    hook = shared.lock();

    if (hook == nullptr)
    {
        hook = std::make_shared<Hook>();
        shared = hook;
    }
}

WindowEventsHandledOnArrival::~WindowEventsHandledOnArrival() = default;
} // namespace platform
