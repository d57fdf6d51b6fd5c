#include "Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace platform
{
juce::String userApplicationDataFolder()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    return folder == juce::File() ? juce::String() : folder.getFullPathName();
}

void setScreenSaverEnabled (bool enabled)
{
    juce::Desktop::setScreenSaverEnabled (enabled);
}

juce::String fallbackAudioDeviceTypeName()
{
#if JUCE_WINDOWS
    return "Windows Audio";
#elif JUCE_MAC
    return "CoreAudio";
#else
    return "ALSA";
#endif
}

juce::String desktopFamilyName()
{
    return "Windows";
}

juce::Font fontForFace (const juce::String& face, float height, int styleFlags)
{
    // The family list does not change while the program runs, and reading it scans every font.
    static const juce::StringArray installedFamilies = juce::Font::findAllTypefaceNames();

    const auto isPlaceholder = face == juce::Font::getDefaultSansSerifFontName()
                            || face == juce::Font::getDefaultSerifFontName()
                            || face == juce::Font::getDefaultMonospacedFontName();
    const auto family = isPlaceholder || installedFamilies.contains (face) ? face
                                                                            : juce::Font::getDefaultSansSerifFontName();
    juce::Font font (family, height, styleFlags);

    const auto slants = [] (const juce::Font& f)
    {
        const auto style = f.getTypefacePtr()->getStyle();
        return style.containsIgnoreCase ("Italic") || style.containsIgnoreCase ("Oblique");
    };

    if ((styleFlags & juce::Font::italic) != 0 && ! slants (font))
    {
        const auto bold = (styleFlags & juce::Font::bold) != 0;
        juce::Font oblique (family, bold ? "Bold Oblique" : "Oblique", height);

        if (slants (oblique))
        {
            oblique.setUnderline ((styleFlags & juce::Font::underlined) != 0);
            return oblique;
        }
    }

    return font;
}
} // namespace platform
