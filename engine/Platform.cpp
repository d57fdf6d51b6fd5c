#include "Platform.h"

namespace platform
{
juce::String userApplicationDataFolder()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    return folder == juce::File() ? juce::String() : folder.getFullPathName();
}
} // namespace platform
