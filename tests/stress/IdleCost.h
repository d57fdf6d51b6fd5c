#pragma once

// What an idle instance costs: the process's CPU time over `seconds` of JUCE's message loop
// with a prepared processor, its editor closed or open in a window, after a few seconds to
// settle; printed as percent of one core. For comparison, a plain JUCE window of the
// editor's size with no processor: what JUCE's own window costs. Needs a display and JUCE's
// message manager, and ends the message loop for good, so it is the last thing a program does.
enum class IdleCase
{
    editorClosed,
    editorOpen,
    plainWindow
};

int measureIdleCost (IdleCase idleCase, int seconds);
