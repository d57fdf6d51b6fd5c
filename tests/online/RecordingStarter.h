#pragma once

#include "SafeUrlLauncher.h"

// Stands in for the browser while it lives: records each command that would have started
// one, its parts joined by '|' ("xdg-open|http://127.0.0.1/...").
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

    RecordingStarter (const RecordingStarter&) = delete;
    RecordingStarter& operator= (const RecordingStarter&) = delete;

    juce::StringArray commands;
};
