#pragma once

#include "VibraphoneModel.h"

// A heap cell holding one model, with a plain-function interface over it. The processor
// owns its model through one of these.
struct VibraphoneModelHandle
{
    VibraphoneModel* model = nullptr;
};

void createVibraphoneModel (VibraphoneModelHandle** handle, float sampleRate, float concertPitch);
void destroyVibraphoneModel (VibraphoneModelHandle* handle);

void setConcertPitch (VibraphoneModelHandle* handle, float a4);
void noteOn (VibraphoneModelHandle* handle, int note, int velocity);
void noteOff (VibraphoneModelHandle* handle, int note, bool force);
void setSustainPedal (VibraphoneModelHandle* handle, bool down);
void allNotesOff (VibraphoneModelHandle* handle);
void renderSample (VibraphoneModelHandle* handle, float& left, float& right);
void getNoteLevels (VibraphoneModelHandle* handle, float* levels);
void setMalletHardness (VibraphoneModelHandle* handle, float x);
void setHarmonic2 (VibraphoneModelHandle* handle, float x);
void setHarmonic4 (VibraphoneModelHandle* handle, float x);
void setHarmonic9 (VibraphoneModelHandle* handle, float x);
void setHarmonicShift (VibraphoneModelHandle* handle, float x);
void setMetallicHit (VibraphoneModelHandle* handle, float x);
void setMicStereoSpread (VibraphoneModelHandle* handle, float x);
void setShortDecay (VibraphoneModelHandle* handle, float x);
void setLongDecay (VibraphoneModelHandle* handle, float x);
void setDamperHardness (VibraphoneModelHandle* handle, float x);
void setDecayMode (VibraphoneModelHandle* handle, bool malletMode);

// Owning pointer deleter, for keeping a handle in a std::unique_ptr.
struct VibraphoneModelHandleDeleter
{
    void operator() (VibraphoneModelHandle* handle) const { destroyVibraphoneModel (handle); }
};
