/*
 * Checks that several writers sharing one program bank file or settings file keep each other's
 * changes. Two processors in threads save and delete programs at once. The test executable
 * relaunched as a child process runs runProgramsWriter against the same folder as the parent. Two
 * processors interleave settings changes with closing. programNamesInFile reads the bank file from
 * disk, so each check sees what reached the file rather than any instance's memory.
 */
#include "BankTestSupport.h"
#include "ProcessorTestSupport.h"

#include <cstdio>
#include <set>
#include <thread>

namespace
{
// Returns an empty set if the file is missing or does not parse. As a set, it ignores order and
// duplicates.
std::set<juce::String> programNamesInFile (const juce::File& file)
{
    std::set<juce::String> names;

    if (const auto doc = juce::XmlDocument::parse (file))
        for (auto* program : doc->getChildWithTagNameIterator ("Program"))
            names.insert (program->getStringAttribute ("Name"));

    return names;
}
} // namespace

// This is the child-process entry. argv[2] is the folder, argv[3] the name prefix and argv[4] the
// save count, and any other argument count exits with 2. A non-numeric count gives zero saves.
int runProgramsWriter (int argc, char** argv)
{
    if (argc != 5)
        return 2;

    FreeParameters parameters;
    ProgramManager bank (juce::String (argv[2]) + juce::File::getSeparatorString(), "Glockwave", parameters.list);

    // A save may fail when the other process keeps the file longer than the lock waits;
    // the names that were saved are reported, one a line.
    for (int i = 0; i < std::atoi (argv[4]); ++i)
    {
        // With the prefix "child " this gives "child 0", "child 1" and so on.
        const auto name = juce::String (argv[3]) + juce::String (i);

        if (bank.saveProgram (name) >= 0)
            std::printf ("%s\n", name.toRawUTF8());
    }

    return 0;
}

// Each instance saves programs and deletes every other one while the other does the same.
TEST_F (ProcessorTest, TwoInstancesSavingAndDeletingAtOnceLoseNothing)
{
    auto first = makeProcessor();
    auto second = makeProcessor();
    constexpr int saves = 40;

    const auto work = [] (PluginProjectAudioProcessor& p, const juce::String prefix) {
        for (int i = 0; i < saves; ++i)
        {
            const juce::ScopedLock lock (p.getProgramLock());
            auto& bank = p.getProgramManager();
            EXPECT_NE (bank.saveProgram (prefix + juce::String (i)), -1);

            // On each odd i the instance deletes the program saved one step earlier, so 40 saves
            // leave "first 1", "first 3" … "first 39": 20 per instance.
            if (i % 2 == 1)
            {
                EXPECT_TRUE (bank.deleteProgram (indexOfName (bank, prefix + juce::String (i - 1))));
            }
        }
    };

    std::thread a (work, std::ref (*first), "first ");
    std::thread b (work, std::ref (*second), "second ");
    a.join();
    b.join();

    // The expected set starts with the program that stays in the file beside those saved.
    std::set<juce::String> expected { "Glock Wave" };

    for (int i = 1; i < saves; i += 2)
        expected.insert ({ "first " + juce::String (i), "second " + juce::String (i) });

    EXPECT_EQ (programNamesInFile (dataFolder().getChildFile ("Glockwave.programs")), expected);

    const juce::ScopedLock lock (first->getProgramLock());
    // Reloading makes the first instance see the other's programs too: 1 + 2 × 20 = 41.
    ASSERT_TRUE (first->getProgramManager().loadPrograms());
    EXPECT_EQ (first->getNumPrograms(), (int) expected.size());
}

// The same between two processes: the lock reaches across them. Every program that a save
// reported as saved is in the file.
TEST (SharedBank, TwoProcessesSavingAtOnceLoseNothing)
{
    // createTempFile supplies an unused path, which is then made into a directory.
    const auto folder = juce::File::createTempFile ("shared-bank");
    folder.createDirectory();
    const auto file = folder.getChildFile ("Glockwave.programs");
    constexpr int saves = 60;

    FreeParameters parameters;
    ProgramManager bank (folder.getFullPathName() + juce::File::getSeparatorString(), "Glockwave", parameters.list);

    juce::ChildProcess child;
    // The child is this same executable, given programsWriterOption first, then the folder, the
    // prefix and the count.
    ASSERT_TRUE (child.start (juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                                  programsWriterOption, folder.getFullPathName(), "child ", juce::String (saves) }));

    std::set<juce::String> expected { "Glock Wave" };

    // Only saves that report success are expected in the file.
    for (int i = 0; i < saves; ++i)
        if (bank.saveProgram ("parent " + juce::String (i)) >= 0)
            expected.insert ("parent " + juce::String (i));

    // All output is read before waiting, with the exit limited to 60 seconds.
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (60000));
    ASSERT_EQ (child.getExitCode(), 0u) << output;

    for (const auto& name : juce::StringArray::fromLines (output.trim()))
        expected.insert (name);

    // At least 61 entries means at least 60 saved names beside the starting program.
    EXPECT_GT (expected.size(), (size_t) saves);
    EXPECT_EQ (programNamesInFile (file), expected);

    folder.deleteRecursively();
    removeLockFile (file);
}

// A save writes the keys its instance changed into the file as it is then, so instances
// that run side by side keep each other's settings.
TEST_F (ProcessorTest, InstancesKeepEachOthersGlobalSettings)
{
    enum Step { setChannelInA, setTuningInB, closeA, closeB };

    const struct
    {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        { "B changes and closes, then A", { setTuningInB, closeB, setChannelInA, closeA } },
        { "A changes first, B closes first", { setChannelInA, setTuningInB, closeB, closeA } },
        { "A changes and closes, then B", { setChannelInA, closeA, setTuningInB, closeB } },
    };

    for (const auto& c : cases)
    {
        dataFolder().deleteRecursively();
        auto a = makeProcessor();
        auto b = makeProcessor();

        for (auto step : c.steps)
        {
            switch (step)
            {
                case setChannelInA: a->setGlobalSetting ("MidiChannel", "9"); break;
                case setTuningInB: b->setGlobalSetting ("GlobalTuning", "15"); break;
                case closeA: a.reset(); break;
                case closeB: b.reset(); break;
            }
        }

        // This instance is made after both have closed in every case, so it reads what the file
        // holds. B's tuning setting "15" must come back as a concert pitch of 444.
        auto later = makeProcessor();
        EXPECT_EQ (later->getMidiChannel(), 9) << c.what;
        EXPECT_EQ (later->getConcertPitch(), 444.0f) << c.what;
    }
}
