/*
 * Hands the processor hostile input, each case inside a HangWatchdog so that a hang ends the run.
 * The inputs are malformed or oversized state blocks, damaged programs and global settings files,
 * data files that are FIFOs or links, and program names with characters XML cannot hold. Helpers
 * build the texts: deep nesting, entity expansion, names of repeated escapes, and state blocks in
 * the layout setStateInformation reads. State cases must change no value and announce no program.
 * File cases must end with the file moved to a ".unreadable" name, the factory bank or default
 * settings in place, and later saves landing in regular files.
 */
#include "EmbeddedResources.h"
#include "FileBytes.h"
#include "HangWatchdog.h"
#include "LargeBank.h"
#include "ProcessorTestSupport.h"
#include "RepeatedText.h"
#include "SpecialFiles.h"
#include "UntrustedXml.h"

#include <string>

// What hosts, damaged disks and other programs hand over: each case must return, change
// nothing (state) or be kept aside with the defaults in place (files).

namespace
{
// Depth 2 under root r gives <r><a><a></a></a></r>.
std::string nested (const std::string& root, int depth)
{
    return "<" + root + ">" + repeated ("<a>", depth) + repeated ("</a>", depth) + "</" + root + ">";
}

std::string programNamed (const std::string& name)
{
    // The name is inserted unescaped, so the caller's text decides what the XML holds; Volume 0.1
    // shows when the program was applied.
    return "<Glockwave><Program ID=\"0\" Name=\"" + name + "\"><Parameter ID=\"sld_Volume\" Name=\"Volume\" Value=\"0.1\"/></Program></Glockwave>";
}

std::string billionLaughs (const std::string& root)
{
    // Entity a0 is "ha", and each of a1 to a9 refers ten times to the one below, so &a9; would
    // expand to 10^9 copies of "ha".
    std::string dtd = "<!DOCTYPE " + root + " [<!ENTITY a0 \"ha\">";

    for (int i = 1; i < 10; ++i)
        dtd += "<!ENTITY a" + std::to_string (i) + " \"" + repeated ("&a" + std::to_string (i - 1) + ";", 10) + "\">";

    return dtd + "]><" + root + " Name=\"&a9;\"/>";
}

// A state block as JUCE's copyXmlToBinary lays it out, with the length field given.
juce::MemoryBlock stateBlock (juce::uint32 lengthField, const std::string& text)
{
    juce::MemoryOutputStream out;
    // writeInt writes 4 bytes each, so the text starts after an 8-byte header.
    out.writeInt (0x21324356);
    out.writeInt ((int) lengthField);
    out.write (text.data(), text.size());
    return out.getMemoryBlock();
}

juce::MemoryBlock stateBlock (const std::string& text)
{
    // The length field counts the text without the terminating zero that follows it.
    return stateBlock ((juce::uint32) text.size(), text + '\0');
}

juce::MemoryBlock factoryBank()
{
    int size = 0;
    // What an unreadable programs file is replaced with, for comparing file contents.
    const char* data = getResourceByName ("FactoryBank_xml", size);
    return { data, (size_t) size };
}

// Ends inside an unclosed Name attribute, right after a non-ASCII byte.
const std::string cutInsideName = "<Glockwave><Program Name=\"\xC3";
} // namespace

TEST_F (ProcessorTest, HostileStateBlocksChangeNothing)
{
    const struct
    {
        const char* what;
        juce::MemoryBlock block;
    } cases[] = {
        { "processing instruction followed by text (17 bytes)", stateBlock (9, std::string ("<e><?" "?>x\0", 9)) },
        { "cut inside a non-ASCII name", stateBlock (38, cutInsideName) },
        { "30,000 nested elements", stateBlock (nested ("Glockwave", 30000)) },
        { "5,000 nested elements", stateBlock (nested ("Glockwave", 5000)) },
        { "a name of 400,000 &amp;", stateBlock (programNamed (repeated ("&amp;", 400000))) },
        { "an overlong UTF-8 sequence", stateBlock (programNamed ("\xC0\xAF")) },
        { "a UTF-16 surrogate in UTF-8", stateBlock (programNamed ("\xED\xA0\x80")) },
        { "a processing instruction after the root", stateBlock (programNamed ("A") + "<?pi?>") },
        { "entities that expand a billion times", stateBlock (billionLaughs ("Glockwave")) },
        { "text after the root", stateBlock (programNamed ("A") + "x") },
    };

    auto p = makeProcessor();
    MessageLog log;
    p->addActionListener (&log);
    // A marker value: any hostile block that was applied would move it away from 0.6.
    parameter (*p, "sld_Volume").setValueNotifyingHost (0.6f);
    MessageLog::deliver();
    // Messages from the setup are delivered and dropped, so only those caused by the cases remain.
    log.messages.clear();

    for (const auto& c : cases)
    {
        {
            // The watchdog covers only the restore, so a hang is reported under the case's name.
            const HangWatchdog watchdog (c.what);
            p->setStateInformation (c.block.getData(), (int) c.block.getSize());
        }

        EXPECT_FLOAT_EQ (parameter (*p, "sld_Volume").getValue(), 0.6f) << c.what;
        EXPECT_EQ (p->getCurrentProgram(), 0) << c.what;
    }

    MessageLog::deliver();
    // Not one rejected block may have announced a program change.
    EXPECT_FALSE (log.messages.contains ("ProgramChanged"));

    // A long name within the size limit is a state like any other.
    const auto longName = stateBlock (programNamed (repeated ("&amp;", 10000)));
    {
        const HangWatchdog watchdog ("a name of 10,000 &amp;");
        // 10,000 × 5 bytes of "&amp;" is about 50 KB, applied like any state, so Volume becomes
        // the program's 0.1.
        p->setStateInformation (longName.getData(), (int) longName.getSize());
    }
    EXPECT_FLOAT_EQ (parameter (*p, "sld_Volume").getValue(), 0.1f);

    p->removeActionListener (&log);
}

TEST_F (ProcessorTest, UnreadableProgramsFilesAreKeptAsideAndTheFactoryBankLoads)
{
    // A comment of maximumProgramsFileBytes spaces plus 7 bytes of markers, so the file exceeds
    // the limit whatever program precedes it.
    const auto padding = "<!--" + std::string (ProgramManager::maximumProgramsFileBytes, ' ') + "-->";

    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "processing instruction followed by text", "<Glockwave><?pi data?>text</Glockwave>" },
        { "cut inside a non-ASCII name", cutInsideName },
        { "30,000 nested elements", nested ("Glockwave", 30000) },
        { "larger than the limit", programNamed ("A") + padding },
        { "entities that expand a billion times", billionLaughs ("Glockwave") },
        { "a stray byte 0xFF", programNamed ("\xFF") },
    };

    for (const auto& c : cases)
    {
        dataFolder().deleteRecursively();
        dataFolder().createDirectory();
        const auto file = dataFolder().getChildFile ("Glockwave.programs");
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));

        std::unique_ptr<PluginProjectAudioProcessor> p;
        {
            const HangWatchdog watchdog (c.what);
            // The programs file is read while the processor is constructed, so the construction is
            // what the watchdog times.
            p = makeProcessor();
        }

        // The damaged file is replaced byte for byte by the factory bank.
        EXPECT_EQ (contentsOf (file), factoryBank()) << c.what;
        // The original bytes are kept unchanged under the ".unreadable" name.
        EXPECT_EQ (contentsOf (dataFolder().getChildFile ("Glockwave.programs.unreadable")), bytesOf (c.bytes)) << c.what;
        EXPECT_EQ (p->getProgramName (0), "Glock Wave") << c.what;
    }

    // A name of 400,000 &amp; (2 MB) is long, but a bank all the same: read in linear time.
    dataFolder().deleteRecursively();
    dataFolder().createDirectory();
    // 400,000 × 5 bytes make a name of about 2 MB that reads back as 400,000 '&' characters.
    ASSERT_TRUE (dataFolder().getChildFile ("Glockwave.programs").replaceWithText (programNamed (repeated ("&amp;", 400000))));
    {
        const HangWatchdog watchdog ("a name of 400,000 &amp;");
        auto p = makeProcessor();
        EXPECT_EQ (p->getProgramName (0).length(), 400000);
        EXPECT_FLOAT_EQ (parameter (*p, "sld_Volume").getValue(), 0.1f);

        // Its state stays small enough to be restored.
        juce::MemoryBlock state;
        // The state holds the long name too, and must still fit the size a restore accepts.
        p->getStateInformation (state);
        parameter (*p, "sld_Volume").setValueNotifyingHost (0.9f);
        // The volume was moved to 0.9 first, so 0.1 shows the state was applied.
        p->setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_FLOAT_EQ (parameter (*p, "sld_Volume").getValue(), 0.1f);
    }
}

TEST_F (ProcessorTest, UnreadableGlobalSettingsAreKeptAsideAndTheDefaultsApply)
{
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "processing instruction followed by text", "<PROPERTIES><?" "?>x" },
        { "cut inside a non-ASCII value", "<PROPERTIES><VALUE name=\"MidiChannel\" val=\"\xC3" },
        { "30,000 nested elements", nested ("PROPERTIES", 30000) },
        { "entities that expand a billion times", billionLaughs ("PROPERTIES") },
        { "JUCE's binary form", std::string ("PROP\x01\0\0\0MidiChannel\0" "3\0", 22) },
        { "another root", "<Settings><VALUE name=\"MidiChannel\" val=\"3\"/></Settings>" },
    };

    for (const auto& c : cases)
    {
        dataFolder().deleteRecursively();
        dataFolder().createDirectory();
        const auto file = dataFolder().getChildFile ("Glockwave.globals");
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));

        {
            const HangWatchdog watchdog (c.what);
            auto p = makeProcessor();
            // 17 and 440 are the defaults the processor falls back to.
            EXPECT_EQ (p->getMidiChannel(), 17) << c.what;
            EXPECT_EQ (p->getConcertPitch(), 440.0f) << c.what;
            // Setting a value makes the processor write the globals file anew, checked after the
            // processor is gone.
            p->setGlobalSetting ("GlobalTuning", "12");
        }

        EXPECT_EQ (contentsOf (dataFolder().getChildFile ("Glockwave.globals.unreadable")), bytesOf (c.bytes)) << c.what;
        // JUCE's own parser must now read the file, so what was written is well-formed XML holding
        // the new value.
        const auto xml = juce::XmlDocument::parse (file);
        ASSERT_NE (xml, nullptr) << c.what;
        EXPECT_EQ (xml->getChildByAttribute ("name", "GlobalTuning")->getStringAttribute ("val"), "12") << c.what;
    }

    // A value that reads as a hostile document is only text: it loads and is written back.
    dataFolder().deleteRecursively();
    dataFolder().createDirectory();
    const auto file = dataFolder().getChildFile ("Glockwave.globals");
    // The escaped value decodes to text that looks like a processing instruction, inside a
    // document that is itself well-formed.
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"Other\" val=\"&lt;e&gt;&lt;??&gt;x\"/><VALUE name=\"MidiChannel\" val=\"4\"/></PROPERTIES>"));
    {
        const HangWatchdog watchdog ("a value holding a processing instruction");
        auto p = makeProcessor();
        EXPECT_EQ (p->getMidiChannel(), 4);
        p->setGlobalSetting ("MidiChannel", "5");
    }
    const auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    // After the write-back the value is still the same text, escaped again rather than written as
    // markup.
    EXPECT_EQ (xml->getChildByAttribute ("name", "Other")->getStringAttribute ("val"), "<e><?" "?>x");
    EXPECT_EQ (xml->getChildByAttribute ("name", "MidiChannel")->getStringAttribute ("val"), "5");
}

// A FIFO would block every read, a link to /dev/zero would make every copy endless: only
// regular files are read or copied, anything else is kept aside unread like a damaged file,
// and the factory bank or the default settings apply.
TEST_F (ProcessorTest, DataFolderEntriesThatAreNotRegularFilesAreKeptAsideUnread)
{
    const struct
    {
        const char* what;
        const char* entry;
        bool fifo;
    } cases[] = {
        { "a FIFO for the programs", "Glockwave.programs", true },
        { "a FIFO for the global settings", "Glockwave.globals", true },
        { "a link to /dev/zero for the programs", "Glockwave.programs", false },
        { "a link to /dev/zero for the global settings", "Glockwave.globals", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        dataFolder().deleteRecursively();
        dataFolder().createDirectory();
        const auto entry = dataFolder().getChildFile (c.entry);
        // A FIFO would block a read, and /dev/zero never ends, so neither may be opened as data.
        ASSERT_TRUE (c.fifo ? makeFifo (entry) : makeLink (entry, juce::File ("/dev/zero")));

        {
            const HangWatchdog watchdog (c.what);
            auto p = makeProcessor();
            EXPECT_EQ (p->getProgramName (0), "Glock Wave");
            EXPECT_EQ (p->getMidiChannel(), 17);
            EXPECT_EQ (p->getConcertPitch(), 440.0f);

            const juce::ScopedLock lock (p->getProgramLock());
            // The factory bank holds program 0, so the saved program becomes 1.
            EXPECT_EQ (p->getProgramManager().saveProgram ("Mine"), 1);
            p->setGlobalSetting ("MidiChannel", "3");
        }

        const auto kept = dataFolder().getChildFile (juce::String (c.entry) + ".unreadable");
        // Still a FIFO, or still a link to /dev/zero: the entry was renamed, never read or copied.
        EXPECT_TRUE (c.fifo ? isFifo (kept) : kept.getLinkedTarget() == juce::File ("/dev/zero"));

        // The files written afterwards, including the backup, are regular files in place of the
        // moved entry.
        for (const auto* name : { "Glockwave.programs", "Glockwave.programs.bak", "Glockwave.globals" })
            EXPECT_TRUE (isRegularFileEntry (dataFolder().getChildFile (name))) << name;

        // Larger than the factory bank because it also holds "Mine".
        EXPECT_GT (contentsOf (dataFolder().getChildFile ("Glockwave.programs")).getSize(), factoryBank().getSize());
        // Under 64 KiB in all, so nothing was copied from /dev/zero.
        EXPECT_LT (bytesInRegularFiles (dataFolder()), 64 * 1024);

        auto again = makeProcessor();
        // A new processor reads back what the first one wrote.
        EXPECT_EQ (again->getProgramName (1), "Mine");
        EXPECT_EQ (again->getMidiChannel(), 3);
    }
}

// A data file that is a link to a regular file elsewhere is read through the link, and
// written through it: the link stays a link.
TEST_F (ProcessorTest, DataFilesLinkedToRegularFilesAreReadAndWrittenThroughTheLink)
{
    // createTempFile only picks an unused name; createDirectory makes it a folder.
    const auto elsewhere = juce::File::createTempFile ("glockwave-linked");
    ASSERT_TRUE (elsewhere.createDirectory());
    const auto bank = elsewhere.getChildFile ("bank.xml");
    const auto globals = elsewhere.getChildFile ("globals.xml");
    ASSERT_TRUE (bank.replaceWithText (programNamed ("Linked")));
    ASSERT_TRUE (globals.replaceWithText ("<PROPERTIES><VALUE name=\"MidiChannel\" val=\"5\"/></PROPERTIES>"));

    dataFolder().createDirectory();
    ASSERT_TRUE (makeLink (dataFolder().getChildFile ("Glockwave.programs"), bank));
    ASSERT_TRUE (makeLink (dataFolder().getChildFile ("Glockwave.globals"), globals));

    {
        const HangWatchdog watchdog ("linked data files");
        auto p = makeProcessor();
        EXPECT_EQ (p->getProgramName (0), "Linked");
        EXPECT_FLOAT_EQ (parameter (*p, "sld_Volume").getValue(), 0.1f);
        EXPECT_EQ (p->getMidiChannel(), 5);

        const juce::ScopedLock lock (p->getProgramLock());
        EXPECT_EQ (p->getProgramManager().saveProgram ("Saved"), 1);
        p->setGlobalSetting ("MidiChannel", "6");
    }

    // Writing went through the links, which still point at the same files.
    EXPECT_EQ (dataFolder().getChildFile ("Glockwave.programs").getLinkedTarget(), bank);
    EXPECT_EQ (dataFolder().getChildFile ("Glockwave.globals").getLinkedTarget(), globals);
    // The backup holds the bank as it was before the save.
    EXPECT_EQ (contentsOf (dataFolder().getChildFile ("Glockwave.programs.bak")), bytesOf (programNamed ("Linked")));

    const auto savedBank = juce::parseXML (bank);
    ASSERT_NE (savedBank, nullptr);
    EXPECT_NE (savedBank->getChildByAttribute ("Name", "Saved"), nullptr);
    // The new MIDI channel reached the linked globals file.
    EXPECT_NE (contentsOf (globals).toString().indexOf ("val=\"6\""), -1);
    EXPECT_FALSE (dataFolder().getChildFile ("Glockwave.programs.unreadable").exists());

    elsewhere.deleteRecursively();
}

// A programs file at the size limit, of many small programs or of fewer full ones, makes a
// processor that lists them all, selects the last and plays the program of a MIDI program
// change with its values.
TEST_F (ProcessorTest, BanksAtTheSizeLimitLoadWhole)
{
    const struct
    {
        const char* what;
        std::string (*program) (int);
    } cases[] = {
        { "full programs", LargeBank::fullProgram },
        { "minimal programs", LargeBank::minimalProgram },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A bank built from the given program text, filled up to maximumProgramsFileBytes.
        const auto bank = LargeBank::largestBank (c.program, ProgramManager::maximumProgramsFileBytes);
        dataFolder().deleteRecursively();
        dataFolder().createDirectory();
        ASSERT_TRUE (dataFolder().getChildFile ("Glockwave.programs").replaceWithData (bank.text.data(), bank.text.size()));

        const HangWatchdog watchdog (c.what);
        auto p = makeProcessor();
        const int last = bank.numPrograms - 1;
        EXPECT_EQ (p->getProgramManager().getNumPrograms(), bank.numPrograms);
        const auto full = c.program == LargeBank::fullProgram;
        // Full programs are named "Program <index>"; minimal programs carry no name.
        EXPECT_EQ (p->getProgramManager().getProgramName (last), full ? "Program " + juce::String (last) : juce::String());

        p->setCurrentProgram (last);
        EXPECT_EQ (p->getCurrentProgram(), last);

        if (full)
        {
            // The test expects program i to set Volume to (i % 1000) / 1000: a last index of 1234
            // gives 0.234.
            EXPECT_NEAR (parameter (*p, "sld_Volume").getValue(), (float) (last % 1000) / 1000.0f, 0.001f);

            // A MIDI program change to 123 must apply that program's values, 0.123, through the
            // audio path.
            process (*p, juce::MidiMessage::programChange (1, 123));
            EXPECT_NEAR (parameter (*p, "sld_Volume").getValue(), 0.123f, 0.001f);
        }
    }
}

// Whatever a name holds, a bank this program writes reads back the same: characters that XML
// cannot hold are dropped when the name is set, through a save or a rename; the state and
// the next start show the same name.
TEST_F (ProcessorTest, ProgramNamesAlwaysReadBack)
{
    const auto text = [] (std::initializer_list<juce::juce_wchar> characters)
    {
        // Builds a string from code points, so characters that string literals cannot hold can be
        // written.
        juce::String s;

        for (auto c : characters)
            s += juce::String::charToString (c);

        return s;
    };

    const struct
    {
        const char* what;
        juce::String name, expected;
    } cases[] = {
        { "U+0001", text ({ 'M', 0x01, '1' }), "M1" },
        { "escape", text ({ 0x1b, '[', '1', 'm', 'R' }), "[1mR" },
        { "U+FFFE and U+FFFF", text ({ 'N', 0xfffe, 'o', 0xffff, 'n' }), "Non" },
        { "a lone surrogate", text ({ 'S', 0xd800, 'u' }), "Su" },
        { "tab, line feed and carriage return", "A\tB\nC\rD", "A\tB\nC\rD" },
        { "markup", "<&\"'>", "<&\"'>" },
        { "U+0085, U+2028, U+FFFD and beyond the BMP", text ({ 0x85, 0x2028, 0xfffd, 0x1f3b5 }), text ({ 0x85, 0x2028, 0xfffd, 0x1f3b5 }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        dataFolder().deleteRecursively();

        juce::MemoryBlock state;
        int index = -1;
        {
            auto p = makeProcessor();
            {
                const juce::ScopedLock lock (p->getProgramLock());
                // saveProgram is called under the program lock, as the processor's other callers
                // do.
                index = p->getProgramManager().saveProgram (c.name);
            }
            ASSERT_EQ (index, 1);
            EXPECT_EQ (p->getProgramName (index), c.expected);

            // The rename passes the name twice, and the same characters are dropped from both
            // copies.
            p->changeProgramName (index, c.name + c.name);
            EXPECT_EQ (p->getProgramName (index), c.expected + c.expected);

            p->setCurrentProgram (index);
            parameter (*p, "sld_Volume").setValueNotifyingHost (0.3f);
            p->getStateInformation (state);
        }

        // Skips the 8-byte header and the terminating zero: size − 9 bytes of XML.
        const auto stateDocument = parseUntrustedXml (static_cast<const char*> (state.getData()) + 8, state.getSize() - 9, ProgramManager::maximumStateBytes);
        ASSERT_NE (stateDocument, nullptr);
        // The state's first child carries the program's name as the state wrote it.
        EXPECT_EQ (stateDocument->getChildElement (0)->getStringAttribute ("Name"), c.expected + c.expected);

        auto next = makeProcessor();
        // The programs file written by the first processor gives the same name.
        EXPECT_EQ (next->getProgramName (index), c.expected + c.expected);
        next->setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_NEAR (parameter (*next, "sld_Volume").getValue(), 0.3f, 0.001f);
        // The state also selects the saved program.
        EXPECT_EQ (next->getCurrentProgram(), index);
        // The bank written with these names read back, so nothing was moved aside.
        EXPECT_FALSE (dataFolder().getChildFile ("Glockwave.programs.unreadable").exists());
    }
}
