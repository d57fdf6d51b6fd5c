/*
 * Records an animation by running the message loop in 1 ms slices until each due time, counted
 * from the call, has passed. It then snapshots the component and stores the elapsed time actually
 * measured, plus an optional note.
 */
#include "GalleryAnimation.h"

std::vector<GalleryFrame> captureFrames (juce::Component& component, const std::vector<int>& milliseconds,
                                         const std::function<juce::String()>& describe)
{
    std::vector<GalleryFrame> frames;
    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (const auto due : milliseconds)
    {
        // A due time that has already passed runs no loop, so its frame is taken at once.
        while (juce::Time::getMillisecondCounterHiRes() - start < (double) due)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        frames.push_back ({ component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f),
                            juce::Time::getMillisecondCounterHiRes() - start, describe ? describe() : juce::String() });
    }

    return frames;
}

void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
