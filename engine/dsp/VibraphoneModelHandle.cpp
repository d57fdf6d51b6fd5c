/*
 * Creates and destroys one VibraphoneModel held in a heap handle, and forwards calls to it, so
 * callers deal only in plain functions and a handle pointer. createVibraphoneModel must run first,
 * because every forwarding function dereferences both the handle and its model without checking
 * either. Only destroyVibraphoneModel accepts a null handle. On destruction, release() is called
 * on the model before it is deleted, and the handle is freed last.
 */
#include "VibraphoneModelHandle.h"

void createVibraphoneModel (VibraphoneModelHandle** handle, float sampleRate, float concertPitch)
{
    auto* cell = new VibraphoneModelHandle;
    cell->model = new VibraphoneModel;
    // The model is initialised before the handle is published through *handle, so the caller never
    // receives a handle to an uninitialised model.
    cell->model->init (sampleRate, concertPitch);
    *handle = cell;
}

void destroyVibraphoneModel (VibraphoneModelHandle* handle)
{
    if (handle == nullptr)
        return;

    if (handle->model != nullptr)
        handle->model->release();

    // Deleting a null model does nothing, so this line needs no check of its own; release() above
    // is skipped in that case.
    delete handle->model;
    delete handle;
}

void setConcertPitch (VibraphoneModelHandle* h, float a4) { h->model->setConcertPitch (a4); }
void noteOn (VibraphoneModelHandle* h, int note, int velocity) { h->model->noteOn (note, velocity); }
void noteOff (VibraphoneModelHandle* h, int note, bool force) { h->model->noteOff (note, force); }
void setSustainPedal (VibraphoneModelHandle* h, bool down) { h->model->setSustainPedal (down); }
void allNotesOff (VibraphoneModelHandle* h) { h->model->allNotesOff(); }
void renderSample (VibraphoneModelHandle* h, float& left, float& right) { h->model->renderSample (left, right); }
void getNoteLevels (VibraphoneModelHandle* h, float* levels) { h->model->getNoteLevels (levels); }
void setMalletHardness (VibraphoneModelHandle* h, float x) { h->model->setMalletHardness (x); }
void setHarmonic2 (VibraphoneModelHandle* h, float x) { h->model->setHarmonic2 (x); }
void setHarmonic4 (VibraphoneModelHandle* h, float x) { h->model->setHarmonic4 (x); }
void setHarmonic9 (VibraphoneModelHandle* h, float x) { h->model->setHarmonic9 (x); }
void setHarmonicShift (VibraphoneModelHandle* h, float x) { h->model->setHarmonicShift (x); }
void setMetallicHit (VibraphoneModelHandle* h, float x) { h->model->setMetallicHit (x); }
void setMicStereoSpread (VibraphoneModelHandle* h, float x) { h->model->setMicStereoSpread (x); }
void setShortDecay (VibraphoneModelHandle* h, float x) { h->model->setShortDecay (x); }
void setLongDecay (VibraphoneModelHandle* h, float x) { h->model->setLongDecay (x); }
void setDamperHardness (VibraphoneModelHandle* h, float x) { h->model->setDamperHardness (x); }
void setDecayMode (VibraphoneModelHandle* h, bool malletMode) { h->model->setDecayMode (malletMode); }
