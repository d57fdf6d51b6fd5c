/*
 * Sets up JUCE's GUI and creates the output folder. It then draws each registered sheet, or only
 * the sheets whose file names were given, writes each one as a PNG and prints its path and size.
 * Exit code 2 means bad usage; 1 means a folder, write or matching failure; 0 means success.
 */
#include "GallerySheets.h"

#include <juce_events/juce_events.h>

#include <iostream>

// Draws every sheet of the widget gallery into a folder, one PNG per sheet:
//     glockwave_widget_gallery <folder> [sheet names...]
int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: " << argv[0] << " <output folder> [sheet names...]" << std::endl;
        return 2;
    }

    // Components, fonts and images need JUCE's GUI subsystems, which this object keeps set up for
    // the rest of main.
    juce::ScopedJuceInitialiser_GUI juce;

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    juce::StringArray wanted;

    for (int i = 2; i < argc; ++i)
        wanted.add (argv[i]);

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << std::endl;
        return 1;
    }

    int failures = 0;
    int written = 0;

    for (const auto& sheet : allGallerySheets())
    {
        // With no names given, every sheet is drawn; otherwise a name must match fileName exactly,
        // case included.
        if (! wanted.isEmpty() && ! wanted.contains (sheet.fileName))
            continue;

        const auto image = sheet.draw();
        const auto file = folder.getChildFile (juce::String (sheet.fileName) + ".png");
        // FileOutputStream appends to an existing file, so any old PNG is removed first.
        file.deleteFile();

        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;

        if (! image.isValid() || ! out.openedOk() || ! png.writeImageToStream (image, out))
        {
            std::cerr << "could not write " << file.getFullPathName() << std::endl;
            ++failures;
            continue;
        }

        ++written;
        std::cout << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")" << std::endl;
    }

    // Nothing written and nothing failed means no given name matched any sheet.
    if (written == 0 && failures == 0)
    {
        std::cerr << "no sheet matched" << std::endl;
        return 1;
    }

    return failures == 0 ? 0 : 1;
}
