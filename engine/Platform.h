#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>

// What the instrument asks of the operating system, in one place. On Windows these are
// the shell's folders; elsewhere JUCE's nearest equivalents stand in.
namespace platform
{
// The user's application-data folder (absolute), or an empty string when there is none.
juce::String userApplicationDataFolder();

// Lets the screen saver run, or keeps it off while the program plays.
void setScreenSaverEnabled (bool enabled);

// The audio device type the standalone program turns to when no device opened: the
// system's own audio service.
juce::String fallbackAudioDeviceTypeName();

// The desktop family that layout documents and the maker's news name ("Windows"). It names
// the family the interface was laid out for, not the running system, and stays "Windows"
// on Linux too: the shipped layout shows its desktop-only controls for that word alone.
juce::String desktopFamilyName();

// Where temporary files that only this user may read go (pages written for the web view):
// the session's runtime folder ($XDG_RUNTIME_DIR) when it is a directory of this user that
// nobody else may enter and its path is UTF-8; else a folder of mode 0700 made with mkdtemp
// in the system's temporary folder for this process, removed with what it holds when the
// process ends.
// An invalid File when neither is available.
juce::File privateTemporaryFolder();

// The bytes of a regular file, a symbolic link to one included: at most maximumBytes + 1 of
// them, so that a caller can tell a file that is larger than it reads. Nothing for a missing
// file and for anything that is not a regular file (a FIFO, a device, a folder), which are
// never opened in a way that waits or reads without end.
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maximumBytes);

// Whether the path names a regular file, following symbolic links.
bool isRegularFile (const juce::File& file);

// Where a write to the path should go so that a symbolic link to a regular file stays a link:
// the file it finally names; the path itself for anything else, and for a link whose target's
// path is not UTF-8.
juce::File writeTargetOf (const juce::File& file);

// A font of a face that layouts and pages name by the Windows faces they were made with
// ("Verdana", "Arial"). Where the system lacks the family, its default sans-serif family
// stands in (an unknown family would keep neither bold nor sensible metrics), and italics take
// the family's "Oblique" style where it has no "Italic" one (as DejaVu). styleFlags are
// juce::Font's: bold, italic, underlined.
juce::Font fontForFace (const juce::String& face, float height, int styleFlags);

// While one lives, the program's window input is handled as soon as it arrives. JUCE on Linux
// handles X events when new bytes come in on its connection to the X server; its other calls
// (repaints, pointer queries) read what has come into Xlib's queue, where an event would then
// wait for the next bytes: a press on a bar, with the pointer still, until its release. Where
// the windowing system hands events over by itself this does nothing. Made and destroyed on
// the message thread; all that live share one hook on JUCE's display connection.
class WindowEventsHandledOnArrival
{
public:
    WindowEventsHandledOnArrival();
    ~WindowEventsHandledOnArrival();

    WindowEventsHandledOnArrival (const WindowEventsHandledOnArrival&) = delete;
    WindowEventsHandledOnArrival& operator= (const WindowEventsHandledOnArrival&) = delete;

private:
    class Hook;
    std::shared_ptr<Hook> hook;
};
} // namespace platform
