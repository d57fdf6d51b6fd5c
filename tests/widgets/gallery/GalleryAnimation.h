#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Frames of a running animation for the gallery: the message loop runs, and a picture is
// taken as soon as each of the given times has passed. The times the pictures were really
// taken come with them, with a note describing the component's state at that moment.
struct GalleryFrame
{
    juce::Image picture;
    double milliseconds = 0.0;
    juce::String note;
};

std::vector<GalleryFrame> captureFrames (juce::Component& component, const std::vector<int>& milliseconds,
                                         const std::function<juce::String()>& describe);

// Runs the message loop for a while.
void runMessageLoop (int milliseconds);
