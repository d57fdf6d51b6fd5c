#include "dsp/VibraphoneModel.h"

#include <gtest/gtest.h>

TEST (VibraphoneModel, NoteFrequencies)
{
    VibraphoneModel model;
    model.init (44100.0f, 440.0f);
    EXPECT_EQ (model.getNoteFrequency (69), 440.0f);
}
