#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>

// What the program keeps between runs, seen from outside.
namespace programRun
{
inline juce::File dataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Orbenfield").getChildFile ("Glockwave");
}

inline juce::File settingsFile()
{
    return dataFolder().getChildFile ("Glockwave.settings");
}

// Where a test writes the log of a program it starts: the folder of its own that
// scripts/window-tests-at-once.sh gives each copy of a test, else the build folder.
inline juce::File logFile (const char* name)
{
    const auto* folder = std::getenv ("GLOCKWAVE_TEST_LOG_FOLDER");
    return juce::File (folder != nullptr && *folder != 0 ? folder : GLOCKWAVE_TEST_OUTPUT_FOLDER).getChildFile (name);
}

// A settings file that chooses an output device of a type, as the settings panel would.
inline void chooseDevice (const juce::String& type, const juce::String& output)
{
    dataFolder().deleteRecursively();
    ASSERT_TRUE (dataFolder().createDirectory());

    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", type);
    setup.setAttribute ("audioOutputDeviceName", output);

    juce::XmlElement properties ("PROPERTIES");
    auto* value = properties.createNewChildElement ("VALUE");
    value->setAttribute ("name", "audioSetup");
    value->setAttribute ("val", setup.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
    ASSERT_TRUE (properties.writeTo (settingsFile()));
}

inline void chooseJackDevice()
{
    chooseDevice ("JACK", "system");
}

inline juce::StringPairArray readSettings()
{
    juce::StringPairArray values;

    if (const auto xml = juce::parseXML (settingsFile()))
        for (const auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        {
            // A properties file keeps a value that is XML as a child element.
            const auto* element = value->getFirstChildElement();
            values.set (value->getStringAttribute ("name"),
                        element != nullptr ? element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                           : value->getStringAttribute ("val"));
        }

    return values;
}

// The saved device setup names that output device of that type.
inline void expectChosenDevice (const juce::StringPairArray& values, const juce::String& type, const juce::String& output)
{
    const auto audioSetup = juce::parseXML (values["audioSetup"]);
    ASSERT_NE (audioSetup, nullptr) << values["audioSetup"];
    EXPECT_EQ (audioSetup->getStringAttribute ("deviceType"), type);
    EXPECT_EQ (audioSetup->getStringAttribute ("audioOutputDeviceName"), output);
}

// The four keys a quit leaves, with values of the right form.
inline void expectSavedSettings (const juce::StringPairArray& values)
{
    SCOPED_TRACE (settingsFile().loadFileAsString().toStdString());

    for (const auto* key : { "audioSetup", "shouldMuteInput", "filterState", "WindowBounds" })
        EXPECT_TRUE (values.containsKey (key)) << key;

    expectChosenDevice (values, "JACK", "system");
    EXPECT_EQ (values["shouldMuteInput"], "1");

    juce::MemoryBlock state;
    ASSERT_TRUE (state.fromBase64Encoding (values["filterState"]));
    EXPECT_EQ (state.toString().substring (0, 4), "VC2!");

    const auto bounds = juce::Rectangle<int>::fromString (values["WindowBounds"]);
    EXPECT_FALSE (bounds.isEmpty()) << values["WindowBounds"];
}
} // namespace programRun
