#include "Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace platform
{
juce::String userApplicationDataFolder()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    return folder == juce::File() ? juce::String() : folder.getFullPathName();
}

void setScreenSaverEnabled (bool enabled)
{
    juce::Desktop::setScreenSaverEnabled (enabled);
}

juce::String fallbackAudioDeviceTypeName()
{
#if JUCE_WINDOWS
    return "Windows Audio";
#elif JUCE_MAC
    return "CoreAudio";
#else
    return "ALSA";
#endif
}

juce::String desktopFamilyName()
{
    return "Windows";
}
} // namespace platform
