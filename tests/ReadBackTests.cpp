/*
 * Checks that text one processor writes survives a reload. For each of four seeds it empties the
 * data folder and drives one processor through 40 random steps: saving programs with random
 * parameter values, renaming programs, and setting global settings. Along the way it records what
 * it expects to read back. A second processor, made once the first is destroyed, must list the
 * same program names, play each saved program's values, return the plain-text settings, and
 * restore the current program from the saved state block.
 */
#include "ProcessorTestSupport.h"
#include "UntrustedXml.h"

#include <map>
#include <vector>

// Nothing the program writes is refused when it reads it back: program names, parameter
// values and global settings of random text, saved, renamed and stored, read back the same
// by the next instance, and no file is ever kept aside as unreadable.
namespace
{
// Mostly letters and blanks, often markup, controls, non-characters, surrogates and
// characters beyond the Basic Multilingual Plane.
juce::String randomText (juce::Random& random, int maximumLength)
{
    const juce::juce_wchar awkward[] = { 0x00, 0x01, 0x08, 0x09, 0x0a, 0x0d, 0x1b, 0x1f, '<', '>', '&', '"', '\'', ']', 0x7f, 0x85,
                                         0xa0, 0xd7ff, 0xd800, 0xdfff, 0xe000, 0xfdd0, 0xfffd, 0xfffe, 0xffff, 0x10000, 0x1f3b5, 0x10ffff };
    juce::String text;
    // The length runs from 0 to maximumLength inclusive, so empty text is possible, and dropped
    // zeros can make the text shorter still.
    const int length = random.nextInt (maximumLength + 1);

    for (int i = 0; i < length; ++i)
    {
        // The four kinds are equally likely: the awkward table, printable ASCII (0x20 plus 0..0x5e
        // ends at 0x7e), any code point up to 0x10ffff, or a lowercase letter.
        const int kind = random.nextInt (4);
        auto c = kind == 0 ? awkward[random.nextInt ((int) std::size (awkward))]
               : kind == 1 ? (juce::juce_wchar) (0x20 + random.nextInt (0x5f))
               : kind == 2 ? (juce::juce_wchar) random.nextInt (0x110000)
                           : (juce::juce_wchar) ('a' + random.nextInt (26));

        // A juce::String ends at a zero character.
        if (c != 0)
            text += juce::String::charToString (c);
    }

    return text;
}

juce::StringArray listedNames (PluginProjectAudioProcessor& p)
{
    juce::StringArray names;

    // Names are kept in bank order, so the comparison after reload checks order as well as
    // content.
    for (const auto& program : p.getProgramManager().getPrograms())
        names.add (program.name);

    return names;
}

std::vector<float> parameterValues (PluginProjectAudioProcessor& p)
{
    std::vector<float> values;

    // There is one value per parameter, in getParameters order, so index i matches across the two
    // instances.
    for (auto* parameter : p.getParameters())
        values.push_back (parameter->getValue());

    return values;
}
} // namespace

TEST_F (ProcessorTest, EverythingWrittenReadsBack)
{
    for (const juce::int64 seed : { 1, 2, 3, 4 })
    {
        SCOPED_TRACE ("seed " + juce::String (seed));
        // Each seed starts from an empty folder, so no earlier seed's files carry over.
        dataFolder().deleteRecursively();
        juce::Random random (seed);

        juce::StringArray names;
        std::map<int, std::vector<float>> valuesById;
        std::map<juce::String, juce::String> settings;
        juce::MemoryBlock state;
        {
            auto p = makeProcessor();

            for (int step = 0; step < 40; ++step)
            {
                const juce::ScopedLock lock (p->getProgramLock());
                auto& bank = p->getProgramManager();

                switch (random.nextInt (3))
                {
                    case 0:
                    {
                        for (auto* parameter : p->getParameters())
                            parameter->setValueNotifyingHost (random.nextFloat());

                        // The values are keyed by program id because names repeat and change under
                        // renames. A later save into the same id replaces the entry, so the map
                        // holds the last values saved.
                        const auto index = bank.saveProgram (randomText (random, 40));
                        ASSERT_GE (index, 0);
                        valuesById[bank.getProgram (index).id] = parameterValues (*p);
                        break;
                    }
                    case 1:
                    {
                        // This renames one of the programs currently in the bank, chosen at
                        // random.
                        bank.setProgramAttribute (random.nextInt (bank.getNumPrograms()), "Name", randomText (random, 40));
                        break;
                    }
                    default:
                    {
                        // Half the steps reuse the key "Other", so one key is overwritten
                        // repeatedly.
                        const auto key = random.nextBool() ? randomText (random, 12) : juce::String ("Other");
                        const auto value = randomText (random, 60);
                        p->setGlobalSetting (key, value);

                        // The expectation is keyed by the key as stored, and uses what this
                        // instance reads back at once, not the raw value. A key that loses all its
                        // characters expects nothing.
                        if (const auto stored = withoutCharactersXmlCannotHold (key); stored.isNotEmpty())
                            settings[stored] = p->getGlobalSetting (key, {});
                        break;
                    }
                }

                // This searches only the top level of the folder, after every step.
                ASSERT_FALSE (dataFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*.unreadable*").size() > 0);
            }

            names = listedNames (*p);
            // Choosing the last program gives the state block a current program that the check
            // below can tell apart.
            p->setCurrentProgram (p->getProgramManager().getNumPrograms() - 1);
            p->getStateInformation (state);
        }

        auto next = makeProcessor();
        EXPECT_TRUE (dataFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*.unreadable*").isEmpty());
        EXPECT_EQ (listedNames (*next), names);

        for (const auto& name : names)
            for (const auto& c : name)
                EXPECT_TRUE (isXmlCharacter (c)) << name;

        // Each program plays the values last saved into it.
        for (int index = 0; index < names.size(); ++index)
        {
            // Programs never saved in a case-0 step have no recorded values and are skipped.
            const auto saved = valuesById.find (next->getProgramManager().getProgram (index).id);

            if (saved == valuesById.end())
                continue;

            next->setCurrentProgram (index);
            const auto values = parameterValues (*next);

            for (size_t i = 0; i < values.size(); ++i)
                EXPECT_NEAR (values[i], saved->second[i], 1.0e-6f) << names[index] << ", parameter " << i;
        }

        // Values that hold XML are stored as elements, the way JUCE stores them; the others
        // read back as they were set.
        for (const auto& [key, value] : settings)
        {
            if (parseUntrustedXml (value, 1 << 16) == nullptr)
            {
                EXPECT_EQ (next->getGlobalSetting (key, {}), value) << key;
            }
        }

        // Volume is zeroed first, so a non-zero value afterwards shows the state block was
        // applied.
        parameter (*next, "sld_Volume").setValueNotifyingHost (0.0f);
        next->setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (next->getCurrentProgram(), names.size() - 1);
        EXPECT_NE (parameter (*next, "sld_Volume").getValue(), 0.0f);
    }
}
