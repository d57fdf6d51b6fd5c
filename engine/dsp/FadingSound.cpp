#include "FadingSound.h"

#include "SoftClip.h"

#include <algorithm>

void FadingSound::reserve (float maxRate, float maxRoomSize)
{
    for (auto& fade : fades)
        fade.room.reserve (maxRate, maxRoomSize);
}

void FadingSound::prepare (float rate)
{
    for (auto& fade : fades)
    {
        fade.model.init (rate, 440.0f);
        fade.tremolo.prepare (rate);
        fade.room.prepare (rate);
        fade.remaining = 0;
    }

    first = count = 0;
    // As long as the de-click fader's fade, with the same step.
    length = std::max (1, (int) (0.05f * rate));
    step = 1.0f / (float) length;
}

void FadingSound::take (VibraphoneModel& model, Tremolo& tremolo, AmbienceReverb& room)
{
    if (isFull())
        return;

    auto& fade = nth (count);
    fade.model.takeSoundFrom (model);
    fade.tremolo.takeSoundFrom (tremolo);
    fade.room.takeSoundFrom (room);
    fade.remaining = length;
    ++count;
}

void FadingSound::renderModels (int n)
{
    for (int j = 0; j < count; ++j)
        if (auto& fade = nth (j); fade.remaining > 0)
            fade.model.renderBlock (fade.left, fade.right, n);
}

// The clipper sees the sum of everything, as one chain would: with the youngest fade's
// signal added first, then each older one, the output is clip (own) plus, per fade, its gain
// times what adding it changes after the clipper. A younger fade never has less gain than
// an older one, so the output stays among the clipped sums, within -1..1; at the moment a
// fade begins (gain 1) it is the clipped sum of all, as before it.
std::pair<float, float> FadingSound::mix (int k, float left, float right)
{
    float sumLeft = left, sumRight = right;
    float clippedLeft = softClip (sumLeft), clippedRight = softClip (sumRight);
    float outLeft = clippedLeft, outRight = clippedRight;

    for (int j = count - 1; j >= 0; --j)
    {
        auto& fade = nth (j);

        // The older ones have run out too.
        if (fade.remaining <= 0)
            break;

        float l = fade.left[k], r = fade.right[k];

        if (fade.tremolo.on)
            fade.tremolo.process (l, r);

        fade.room.processStereo (l, r);

        const float gain = (float) fade.remaining-- * step;
        sumLeft += l;
        sumRight += r;
        const float withLeft = softClip (sumLeft), withRight = softClip (sumRight);
        outLeft += gain * (withLeft - clippedLeft);
        outRight += gain * (withRight - clippedRight);
        clippedLeft = withLeft;
        clippedRight = withRight;
    }

    return { outLeft, outRight };
}

void FadingSound::endFinished()
{
    while (count > 0 && nth (0).remaining <= 0)
    {
        silence (nth (0));
        first = (first + 1) % maxFades;
        --count;
    }
}

void FadingSound::clear()
{
    for (int j = 0; j < count; ++j)
        silence (nth (j));

    first = count = 0;
}

// A free place holds silence: its room is taken in exchange for the instrument's.
void FadingSound::silence (Fade& fade)
{
    fade.model.silence();
    fade.tremolo.clear();
    fade.room.clear();
    fade.remaining = 0;
}
