/*
 * Checks the compiled-in resource table against the resource folder. Each file whose name does not
 * start with '.' must be found under its derived resource name, with equal bytes and a zero byte
 * after its end. Unknown, empty or null names must give null and a size of 0. The name and hash
 * helpers must give fixed results.
 */
#include "EmbeddedResources.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

TEST (EmbeddedResources, EveryFileOfTheResourceFolderIsCompiledIn)
{
    const juce::File folder (GLOCKWAVE_RESOURCE_FOLDER);
    const auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    int checked = 0;

    for (const auto& file : files)
    {
        if (file.getFileName().startsWithChar ('.'))
            continue;

        juce::MemoryBlock expected;
        ASSERT_TRUE (file.loadFileAsData (expected));

        int size = -1;
        const char* data = getResourceByName (toResourceName (file.getFileName().toStdString()).c_str(), size);
        ASSERT_NE (data, nullptr) << file.getFileName();
        EXPECT_EQ (juce::MemoryBlock (data, (size_t) size), expected) << file.getFileName();
        // Reads one byte past the reported size: the data must be followed by a terminating zero.
        EXPECT_EQ (data[size], 0) << file.getFileName();
        ++checked;
    }

    // Guards against an empty or wrong folder passing with nothing checked.
    EXPECT_GT (checked, 0);
}

TEST (EmbeddedResources, NamesThatFindNothing)
{
    // Original file names and wrong-case names are not resource names.
    for (const char* name : { "FactoryBank.xml", "settings_bkg_png", "", "factorybank_xml" })
    {
        int size = -1;
        EXPECT_EQ (getResourceByName (name, size), nullptr) << name;
        EXPECT_EQ (size, 0) << name;
    }

    int size = -1;
    EXPECT_EQ (getResourceByName (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (EmbeddedResources, NamesAndHashes)
{
    // The dash is dropped and the dot becomes an underscore.
    EXPECT_EQ (toResourceName ("arrow_left-w128.png"), "arrow_leftw128_png");
    EXPECT_EQ (toResourceName ("help_eula.htm"), "help_eula_htm");

    // Bytes of 128 and above count as negative.
    EXPECT_EQ (resourceNameHash ("\xC3"), (std::uint32_t) -61);
    // Each step multiplies by 31 and adds the next byte, so 'a' (97) followed by a byte worth -61
    // gives 97 × 31 − 61.
    EXPECT_EQ (resourceNameHash ("a\xC3"), 97u * 31u - 61u);
    EXPECT_EQ (resourceNameHash ("ab"), 97u * 31u + 98u);
}
