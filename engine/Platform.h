#pragma once

#include <juce_graphics/juce_graphics.h>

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
// nobody else may enter; else a folder of mode 0700 made with mkdtemp in the system's
// temporary folder for this process, removed with what it holds when the process ends.
// An invalid File when neither is available.
juce::File privateTemporaryFolder();

// A font of a face that layouts and pages name by the Windows faces they were made with
// ("Verdana", "Arial"). Where the system lacks the family, its default sans-serif family
// stands in (an unknown family would keep neither bold nor sensible metrics), and italics take
// the family's "Oblique" style where it has no "Italic" one (as DejaVu). styleFlags are
// juce::Font's: bold, italic, underlined.
juce::Font fontForFace (const juce::String& face, float height, int styleFlags);
} // namespace platform
