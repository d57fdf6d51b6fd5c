#pragma once

#include "AmbienceReverb.h"
#include "Tremolo.h"
#include "VibraphoneModel.h"

#include <array>
#include <utility>

// What sounded when all sound off came, fading out. The bars, their output path, the
// tremolo's filters and the room go on in copies of their own beside the instrument's, which
// start again from silence; each copy fades to silence in 50 ms and is then cleared. So the
// sound stops without a click, and a bar struck at or after the controller sounds as it
// does alone, dry and in the room.
class FadingSound
{
public:
    // How many fades can run at once.
    static constexpr int maxFades = 4;
    // The most model samples renderModels makes at a time.
    static constexpr int maxChunk = 64;

    // Allocates: before any audio runs. The rooms are reserved as the instrument's is.
    void reserve (float maxRate, float maxRoomSize);

    // While no block is processed: ends every fade.
    void prepare (float rate);

    bool isFading() const { return count > 0; }
    bool isFull() const { return count == maxFades; }

    // Takes over what the model, the tremolo and the room sound now, leaving them silent,
    // and starts to fade it out. A place must be free (not isFull).
    void take (VibraphoneModel& model, Tremolo& tremolo, AmbienceReverb& room);

    // The next n model samples of every fade's bars.
    void renderModels (int n);

    // Model sample k of those: the instrument's own pair (after its tremolo and room) with
    // the fades', through the soft clipper. The fades' gains fall by one step each call.
    std::pair<float, float> mix (int k, float left, float right);

    // After the samples renderModels made: fades that reached silence are cleared.
    void endFinished();

    // Ends every fade at once, while the output is silent.
    void clear();

private:
    struct Fade
    {
        VibraphoneModel model;
        Tremolo tremolo;
        AmbienceReverb room;
        int remaining = 0; // model samples until silence: the gain is remaining / length
        float left[maxChunk] {}, right[maxChunk] {};
    };

    Fade& nth (int j) { return fades[(size_t) ((first + j) % maxFades)]; }
    static void silence (Fade& fade);

    // A ring from the oldest (first) to the youngest.
    std::array<Fade, maxFades> fades;
    int first = 0, count = 0;
    int length = 1;
    float step = 1.0f;
};
