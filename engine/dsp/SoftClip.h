#pragma once

#include <algorithm>

// Cubic soft clipper: slope 0.75 at zero, reaches +-1 at inputs +-2 and stays there.
inline float softClip (float x)
{
    const float y = std::clamp (0.5f * x, -1.0f, 1.0f);
    return 1.5f * y - 0.5f * (y * y * y);
}
