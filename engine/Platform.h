#pragma once

#include <juce_core/juce_core.h>

// What the instrument asks of the operating system, in one place. On Windows these are
// the shell's folders; elsewhere JUCE's nearest equivalents stand in.
namespace platform
{
// The user's application-data folder (absolute), or an empty string when there is none.
juce::String userApplicationDataFolder();
} // namespace platform
