#pragma once

#include "SafeUrlLauncher.h"

// Takes the browser launcher's place for as long as it lives and records each command it
// would have run, its words joined by "|" ("xdg-open|https://...").
class RecordingStarter
{
public:
    RecordingStarter()
    {
        SafeUrlLauncher::setStarter ([this] (const juce::StringArray& command) {
            commands.add (command.joinIntoString ("|"));
            return true;
        });
    }

    ~RecordingStarter() { SafeUrlLauncher::setStarter ({}); }

    juce::StringArray commands;
};
