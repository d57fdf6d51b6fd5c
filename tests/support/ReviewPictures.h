#pragma once

#include <juce_graphics/juce_graphics.h>

#ifndef GLOCKWAVE_PICTURE_FOLDER
 #error "GLOCKWAVE_PICTURE_FOLDER names the build folder's picture folder"
#endif

// Writes a picture for a reviewer to look at into the build folder's "pictures" folder
// (subfolders allowed in the name, as "editor/main-tab"). Returns false when it could not.
inline bool writeReviewPicture (const juce::String& name, const juce::Image& picture)
{
    const auto file = juce::File (GLOCKWAVE_PICTURE_FOLDER).getChildFile (name + ".png");

    if (! picture.isValid() || ! file.getParentDirectory().createDirectory())
        return false;

    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (picture, out);
}
