#include "ProcessorTestSupport.h"

#include <cmath>
#include <functional>
#include <thread>

namespace
{
// Four programs that differ in two parameters.
const char* const fourPrograms = R"(<?xml version="1.0" encoding="UTF-8"?>
<Glockwave>
  <Program ID="0" Name="A"><Parameter ID="sld_Volume" Value="0.1"/><Parameter ID="sld_MalletHardness" Value="0.11"/></Program>
  <Program ID="1" Name="B"><Parameter ID="sld_Volume" Value="0.2"/><Parameter ID="sld_MalletHardness" Value="0.22"/></Program>
  <Program ID="2" Name="C"><Parameter ID="sld_Volume" Value="0.3"/><Parameter ID="sld_MalletHardness" Value="0.33"/></Program>
  <Program ID="3" Name="D"><Parameter ID="sld_Volume" Value="0.4"/><Parameter ID="sld_MalletHardness" Value="0.44"/></Program>
</Glockwave>
)";

const juce::StringArray comparedIds { "sld_Volume", "sld_MalletHardness" };

// One block on a thread of its own, as a host's audio thread, with no message loop running.
void processOnAudioThread (PluginProjectAudioProcessor& p, const juce::MidiBuffer& midi)
{
    std::thread ([&] {
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer events (midi);
        p.processBlock (block, events);
    }).join();
}

juce::MidiBuffer programChanges (const std::vector<int>& programs)
{
    juce::MidiBuffer midi;
    int sample = 0;

    for (const auto program : programs)
        midi.addEvent (juce::MidiMessage::programChange (1, program), sample++ % 256);

    return midi;
}

// The compared values of the program of that name, as the programs file holds them (the
// last entry of an ID counts, as when the program is selected).
std::vector<float> storedValues (PluginProjectAudioProcessor& p, const juce::String& name)
{
    const juce::ScopedLock lock (p.getProgramLock());
    const auto& programs = p.getProgramManager().getPrograms();
    std::vector<float> values;

    for (const auto& program : programs)
    {
        if (program.name != name)
            continue;

        for (const auto& id : comparedIds)
        {
            values.push_back (-1.0f);

            for (const auto& entry : program.values)
                if (entry.id == id)
                    values.back() = entry.value;
        }
    }

    return values;
}

// Parameters keep their values on a grid of 0.001, so the floats may differ in the last bit.
testing::AssertionResult sameValues (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return testing::AssertionFailure() << a.size() << " values against " << b.size();

    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs (a[i] - b[i]) > 1.0e-6f)
            return testing::AssertionFailure() << "value " << i << ": " << a[i] << " against " << b[i];

    return testing::AssertionSuccess();
}

std::vector<float> playingValues (PluginProjectAudioProcessor& p)
{
    std::vector<float> values;

    for (const auto& id : comparedIds)
        values.push_back (p.getParameters()[parameterIndexOf (id)]->getValue());

    return values;
}

struct Race
{
    const char* name;
    std::vector<int> midiPrograms;                                 // applied on the audio thread first
    std::function<void (PluginProjectAudioProcessor&)> meanwhile;  // then, before the message thread completes them
    const char* current;                                           // the program that plays and is shown afterwards
};

void deleteCurrentFromTheBank (PluginProjectAudioProcessor& p)
{
    const juce::ScopedLock lock (p.getProgramLock());
    auto& bank = p.getProgramManager();
    bank.deleteProgram (bank.getCurrentProgramIndex());
}

// The bank of the four programs A to D in the data folder, the first selected.
void loadFourPrograms (PluginProjectAudioProcessor& p, const juce::File& dataFolder)
{
    ASSERT_TRUE (dataFolder.getChildFile ("Glockwave.programs").replaceWithText (fourPrograms));
    {
        const juce::ScopedLock lock (p.getProgramLock());
        ASSERT_TRUE (p.getProgramManager().loadPrograms());
    }
    p.setCurrentProgram (0);
}
} // namespace

// A MIDI program change is applied on the audio thread and made current afterwards on
// another thread. Whatever happens in between, the current program is the one whose values
// play, and saving it under the name shown writes its own values, no other program's.
TEST_F (ProcessorTest, ProgramChangesMadeCurrentLaterStayConsistent)
{
    std::vector<int> many;

    for (int k = 0; k < 100; ++k)
        many.push_back (k % 4);

    many.push_back (1);

    const Race races[] = {
        { "nothing in between", { 2 }, [] (auto&) {}, "C" },
        // The bank deletes the program current before (A); B takes its place with its values.
        { "the current program deleted", { 2 }, deleteCurrentFromTheBank, "B" },
        { "a selection from the host", { 2 }, [] (auto& p) { p.setCurrentProgram (3); }, "D" },
        { "a selection, then a newer program change", { 2 }, [] (auto& p) {
              p.setCurrentProgram (3);
              processOnAudioThread (p, programChanges ({ 0 }));
          }, "A" },
        { "a state restored", { 2 }, [] (auto& p) {
              juce::MemoryBlock state;
              p.setCurrentProgram (1);
              p.getStateInformation (state);
              processOnAudioThread (p, programChanges ({ 3 }));
              p.setStateInformation (state.getData(), (int) state.getSize());
          }, "B" },
        { "the program renamed", { 2 }, [] (auto& p) { p.changeProgramName (2, "C renamed"); }, "C renamed" },
        { "101 changes before the message thread runs", many, [] (auto&) {}, "B" },
    };

    for (const auto& race : races)
    {
        SCOPED_TRACE (race.name);
        dataFolder().deleteRecursively();
        auto p = makeProcessor();
        ASSERT_NO_FATAL_FAILURE (loadFourPrograms (*p, dataFolder()));

        processOnAudioThread (*p, programChanges (race.midiPrograms));
        race.meanwhile (*p);
        p->sendPendingMessages();

        const auto current = p->getCurrentProgram();
        const auto name = p->getProgramName (current);
        EXPECT_EQ (name, race.current);
        EXPECT_TRUE (sameValues (playingValues (*p), storedValues (*p, name)));

        // The save prompt offers the name shown.
        const char* const everyName[] = { "A", "B", "C", "D", "C renamed" };
        std::vector<std::vector<float>> before;

        for (const auto* other : everyName)
            before.push_back (storedValues (*p, other));

        {
            const juce::ScopedLock lock (p->getProgramLock());
            ASSERT_GE (p->getProgramManager().saveProgram (name), 0);
        }

        int k = 0;

        for (const auto* other : everyName)
            EXPECT_TRUE (sameValues (storedValues (*p, other), before[(size_t) k++])) << "saving " << name << " changed " << other;
    }
}

// While another thread applies a set of values, a MIDI program change waits for the next
// block instead of mixing its values into that set.
TEST_F (ProcessorTest, AProgramChangeWaitsWhileAnotherSetOfValuesIsApplied)
{
    auto p = makeProcessor();
    ASSERT_NO_FATAL_FAILURE (loadFourPrograms (*p, dataFolder()));

    auto& turns = p->getProgramManager().getValueSetTurns();
    turns.begin();
    processOnAudioThread (*p, programChanges ({ 2 }));
    EXPECT_TRUE (sameValues (playingValues (*p), storedValues (*p, "A"))) << "applied while another set was";
    turns.end();

    processOnAudioThread (*p, {});
    EXPECT_TRUE (sameValues (playingValues (*p), storedValues (*p, "C")));
    EXPECT_EQ (p->getProgramName (p->getCurrentProgram()), "C");
}

namespace
{
// B's values in a round: volume and mallet hardness.
std::vector<float> valuesOfRound (int round) { return { 0.001f * (float) (round % 100 + 1), 0.001f * (float) (round % 100 + 101) }; }

// Programs A and B, B with values of its own in every round.
juce::String bankOfRound (int round)
{
    const auto values = valuesOfRound (round);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Glockwave>\n"
           "  <Program ID=\"0\" Name=\"A\"><Parameter ID=\"sld_Volume\" Value=\"0.9\"/><Parameter ID=\"sld_MalletHardness\" Value=\"0.9\"/></Program>\n"
           "  <Program ID=\"1\" Name=\"B\"><Parameter ID=\"sld_Volume\" Value=\"" + juce::String (values[0], 3) + "\"/>"
           "<Parameter ID=\"sld_MalletHardness\" Value=\"" + juce::String (values[1], 3) + "\"/></Program>\n</Glockwave>\n";
}
} // namespace

// The message thread reloads the bank (B's values change every round) while the audio
// thread plays MIDI program changes to B in every block without pause; nothing else runs on
// the message thread. The first change after each reload plays B's new values.
TEST_F (ProcessorTest, ABankPublishedWhileProgramChangesPlayIsUsedByTheNextChange)
{
    constexpr int rounds = 200;
    auto p = makeProcessor();
    std::atomic<int> published { 0 }, played { 0 }, firstStale { 0 };
    std::atomic<bool> stop { false };

    std::thread audio ([&] {
        juce::AudioBuffer<float> block (2, 1);
        juce::MidiBuffer midi;

        while (! stop.load())
        {
            const int round = published.load();
            midi.addEvent (juce::MidiMessage::programChange (1, 1), 0);
            p->processBlock (block, midi);
            const auto values = playingValues (*p);

            // The next round may have been published while this block ran, no later one.
            if (round > 0 && firstStale.load() == 0 && ! sameValues (values, valuesOfRound (round))
                && ! sameValues (values, valuesOfRound (round + 1)))
                firstStale = round;

            played = round;
        }
    });

    for (int round = 1; round <= rounds && firstStale.load() == 0; ++round)
    {
        if (! dataFolder().getChildFile ("Glockwave.programs").replaceWithText (bankOfRound (round)))
            break;

        bool loaded;
        {
            const juce::ScopedLock lock (p->getProgramLock());
            loaded = p->getProgramManager().loadPrograms();
        }

        EXPECT_TRUE (loaded);
        published = round;

        while (played.load() < round && firstStale.load() == 0)
            std::this_thread::yield();
    }

    stop = true;
    audio.join();
    EXPECT_EQ (firstStale.load(), 0) << "the first change after reload " << firstStale.load() << " played older values";
    EXPECT_EQ (published.load(), rounds);
}
