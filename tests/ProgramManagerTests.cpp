/*
 * Tests of the program bank, which keeps its programs in an XML file in a folder, and of the
 * processor that uses it. The ProgramBank fixture gives each test a fresh temporary folder, builds
 * banks there over free-standing parameters, and has helpers to write, parse and snapshot the
 * programs file. The tests cover the factory bank written on first start, saving, selecting,
 * deleting and renaming, ID parsing and running out of IDs, and keeping unknown XML. They also
 * cover recovery from damaged, oversized or unwritable files. The processor tests at the end use
 * the ProcessorTest data folder and check that the host's selection, a MIDI program change and a
 * new instance all agree with the file.
 */
#include "BankTestSupport.h"
#include "EmbeddedResources.h"
#include "FileBytes.h"
#include "HangWatchdog.h"
#include "ProcessorTestSupport.h"
#include "ProgramManager.h"
#include "ScopedFullDisk.h"
#include "SpecialFiles.h"
#include "UntrustedXml.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>

namespace
{
// A bank over 17 free-standing parameters in a fresh folder.
class ProgramBank : public ::testing::Test
{
protected:
    // Each test starts from an empty folder, so the first bank made in a test finds no programs
    // file and writes the factory bank.
    void SetUp() override
    {
        // createTempFile only yields an unused name; the next line makes it a folder.
        folder = juce::File::createTempFile ("bank");
        folder.createDirectory();
    }

    void TearDown() override
    {
        folder.deleteRecursively();
        // The folder is already gone here, so removeLockFile must work from the programs file's
        // path alone.
        removeLockFile (programsFile());
    }

    std::unique_ptr<ProgramManager> makeBank()
    {
        // The folder path is passed with a trailing separator. Every bank a test makes shares this
        // folder and the same parameters, which the two-instance test relies on.
        return std::make_unique<ProgramManager> (folder.getFullPathName() + juce::File::getSeparatorString(), "Glockwave", parameters);
    }

    juce::File programsFile() const { return folder.getChildFile ("Glockwave.programs"); }
    juce::File backupFile() const { return folder.getChildFile ("Glockwave.programs.bak"); }

    void writeProgramsFile (const juce::String& text) { ASSERT_TRUE (programsFile().replaceWithText (text)); }

    std::unique_ptr<juce::XmlElement> parseProgramsFile() const { return juce::XmlDocument::parse (programsFile()); }

    // These are the embedded factory bank bytes, used for byte-for-byte comparison with what a new
    // bank writes.
    juce::MemoryBlock factoryBank() const
    {
        int size = 0;
        const char* data = getResourceByName ("FactoryBank_xml", size);
        return { data, (size_t) size };
    }

    // Every file of the folder with its bytes.
    std::map<juce::String, juce::MemoryBlock> folderContents() const
    {
        // Only plain files directly in the folder are read (not recursive), keyed by file name.
        // Tests use it to count the unreadable copies.
        std::map<juce::String, juce::MemoryBlock> contents;

        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false))
            f.loadFileAsData (contents[f.getFileName()]);

        return contents;
    }

    juce::File folder;
    // freeParameters must stay declared before parameters, because the reference below binds to
    // its list during construction.
    FreeParameters freeParameters;
    // Tests use parameters[i] as the parameter of parameterTable row i, for both IDs and default
    // values.
    juce::Array<juce::AudioProcessorParameter*>& parameters = freeParameters.list;
};

// For example, programsWith ("") gives the declaration and an empty <Glockwave></Glockwave>.
// Passing another root tests root matching.
juce::String programsWith (const juce::String& body, const juce::String& root = "Glockwave")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">" + body + "</" + root + ">\n";
}

// The volume is passed as text so tests can write values such as "-1". For example, (1, "B",
// "0.2") gives a program with ID 1, name B and one sld_Volume entry of 0.2.
juce::String programWithVolume (int id, const juce::String& name, const juce::String& volume)
{
    return "<Program ID=\"" + juce::String (id) + "\" Name=\"" + name + "\"><Parameter ID=\"sld_Volume\" Name=\"Volume\" Value=\"" + volume
           + "\"/></Program>";
}
} // namespace

// The expected document is built with JUCE's own writer from parameterTable, so the embedded
// resource must match that output exactly. Any change to the table changes the expected bytes.
TEST (FactoryBank, IsTheFactoryProgramAsJuceWritesIt)
{
    juce::XmlElement root ("Glockwave");
    auto* program = root.createNewChildElement ("Program");
    program->setAttribute ("ID", "0");
    program->setAttribute ("Name", "Glock Wave");
    program->setAttribute ("Description", juce::String());
    program->setAttribute ("Favorite", "0");
    program->setAttribute ("ProgramChange", "-1");

    for (const auto& row : parameterTable)
    {
        auto* p = program->createNewChildElement ("Parameter");
        p->setAttribute ("ID", row.id);
        p->setAttribute ("Name", row.name);
        p->setAttribute ("Value", (double) row.value);
    }

    juce::MemoryOutputStream expected;
    root.writeTo (expected);

    int size = 0;
    const char* data = getResourceByName ("FactoryBank_xml", size);
    ASSERT_NE (data, nullptr);
    // The byte count is pinned as well as the content.
    EXPECT_EQ (size, 1405);
    EXPECT_EQ (juce::MemoryBlock (data, (size_t) size), expected.getMemoryBlock());
    // Reading data[size] checks that a zero byte follows the resource's last byte.
    EXPECT_EQ (data[size], 0);
}

// With no programs file, constructing the bank writes the factory bank and lists its one program
// with ID 0. No program is selected, so the index is -1. The backup holds a different bank: one
// program named DEFAULT PROGRAM.
TEST_F (ProgramBank, FirstStartWritesTheFactoryBankAndKeepsTheDefaultProgramAsBackup)
{
    auto bank = makeBank();

    juce::MemoryBlock written;
    ASSERT_TRUE (programsFile().loadFileAsData (written));
    EXPECT_EQ (written, factoryBank());

    ASSERT_EQ (bank->getPrograms().size(), 1u);
    EXPECT_EQ (bank->getProgramName (0), "Glock Wave");
    EXPECT_EQ (bank->getPrograms()[0].id, 0);
    EXPECT_EQ (bank->getCurrentProgramIndex(), -1);

    const auto backup = juce::XmlDocument::parse (backupFile());
    ASSERT_NE (backup, nullptr);
    ASSERT_EQ (backup->getNumChildElements(), 1);
    EXPECT_EQ (backup->getChildElement (0)->getStringAttribute ("Name"), "DEFAULT PROGRAM");
}

// Program 0 is selected so the factory values play, then one parameter is changed to tell the new
// program apart. The new name gets the next ID, 1, and the save answers its list index, also 1.
TEST_F (ProgramBank, SavingANewProgramAppendsItWithAttributesInOrder)
{
    auto bank = makeBank();
    ASSERT_TRUE (bank->selectProgram (0));
    parameters[4]->setValueNotifyingHost (0.25f);

    EXPECT_EQ (bank->saveProgram ("Soft"), 1);

    const auto doc = parseProgramsFile();
    const auto* program = doc->getChildElement (1);
    ASSERT_NE (program, nullptr);

    // Attributes are checked by position, so their written order counts, not just their presence.
    const juce::StringArray names { "ID", "Name", "Description", "Favorite", "ProgramChange" };
    const juce::StringArray values { "1", "Soft", "", "0", "-1" };
    ASSERT_EQ (program->getNumAttributes(), names.size());

    for (int i = 0; i < names.size(); ++i)
    {
        EXPECT_EQ (program->getAttributeName (i), names[i]);
        EXPECT_EQ (program->getAttributeValue (i), values[i]);
    }

    ASSERT_EQ (program->getNumChildElements(), numParameters);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto* p = program->getChildElement (i);
        EXPECT_EQ (p->getTagName(), "Parameter");
        EXPECT_EQ (p->getStringAttribute ("ID"), parameterTable[(size_t) i].id);
        EXPECT_EQ (p->getStringAttribute ("Name"), parameterTable[(size_t) i].name);
    }

    // Values are written as JUCE formats doubles, so parameter 0's default of 1 appears as "1.0".
    EXPECT_EQ (program->getChildElement (0)->getStringAttribute ("Value"), "1.0");
    EXPECT_EQ (program->getChildElement (4)->getStringAttribute ("Value"), "0.25");
    EXPECT_EQ (program->getChildElement (1)->getStringAttribute ("Value"), "0.5");

    // The same name again, with program 0 current, updates in place and answers its index.
    parameters[0]->setValueNotifyingHost (0.25f);
    EXPECT_EQ (bank->saveProgram ("Soft"), 1);
    const auto again = parseProgramsFile();
    EXPECT_EQ (again->getNumChildElements(), 2);
    EXPECT_EQ (again->getChildElement (1)->getChildElement (0)->getStringAttribute ("Value"), "0.25");

    // The save copied the earlier file to the backup first.
    EXPECT_EQ (juce::XmlDocument::parse (backupFile())->getNumChildElements(), 2);
}

// Parameter 1 is moved off its default first, so the reset to parameterTable values is visible
// both in the live parameters and in the stored entry.
TEST_F (ProgramBank, DeletingTheLastProgramLeavesTheDefaultProgramAtDefaults)
{
    auto bank = makeBank();
    ASSERT_TRUE (bank->selectProgram (0));
    parameters[1]->setValueNotifyingHost (0.9f);

    EXPECT_TRUE (bank->deleteProgram (0));

    ASSERT_EQ (bank->getPrograms().size(), 1u);
    EXPECT_EQ (bank->getProgramName (0), "DEFAULT PROGRAM");
    EXPECT_EQ (bank->getPrograms()[0].id, 0);

    for (int i = 0; i < numParameters; ++i)
    {
        EXPECT_FLOAT_EQ (parameters[i]->getValue(), parameterTable[(size_t) i].value) << i;
        EXPECT_FLOAT_EQ (bank->getPrograms()[0].values[(size_t) i].value, parameterTable[(size_t) i].value) << i;
    }
}

// The next ID is one past the highest ID, whatever order the programs come in: 0, 3, 1 gives 4. An
// empty bank gives 0. A lone ID -5 would give -4, yet 0 is expected, so the answer never drops
// below zero.
TEST_F (ProgramBank, NextUnusedIdFollowsTheHighestListedId)
{
    const struct
    {
        juce::String body;
        int expected;
    } cases[] = {
        { programWithVolume (0, "a", "1") + programWithVolume (3, "b", "1") + programWithVolume (1, "c", "1"), 4 },
        { {}, 0 },
        { programWithVolume (-5, "a", "1"), 0 },
    };

    for (const auto& c : cases)
    {
        writeProgramsFile (programsWith (c.body));
        auto bank = makeBank();
        EXPECT_EQ (bank->getNextUnusedId(), c.expected) << c.body;
    }
}

// Past the end of the list the name is "Empty Program", and a negative index gives an empty
// string.
TEST_F (ProgramBank, ProgramNamesForEveryIndex)
{
    writeProgramsFile (programsWith (programWithVolume (0, "A", "1") + programWithVolume (1, "B", "1")));
    auto bank = makeBank();

    EXPECT_EQ (bank->getProgramName (0), "A");
    EXPECT_EQ (bank->getProgramName (1), "B");
    EXPECT_EQ (bank->getProgramName (2), "Empty Program");
    EXPECT_EQ (bank->getProgramName (-1), "");

    // The root is right but holds no Program element. The load still succeeds, and every index,
    // including -1 and the current one, then answers PROGRAMS NOT LOADED!.
    writeProgramsFile (programsWith ("<Other/>"));
    ASSERT_TRUE (bank->loadPrograms());

    for (int index : { -1, 0, 5 })
        EXPECT_EQ (bank->getProgramName (index), "PROGRAMS NOT LOADED!");
    EXPECT_EQ (bank->getCurrentProgramName(), "PROGRAMS NOT LOADED!");
}

TEST_F (ProgramBank, SelectingAppliesStoredValuesFromTheFile)
{
    // The third program writes its ID as "05", which checks selection by the parsed ID.
    writeProgramsFile (programsWith (programWithVolume (0, "Keep", "-1") + programWithVolume (1, "Half", "0.5")
                                     + "<Program ID=\"05\" Name=\"Padded\"><Parameter ID=\"sld_Volume\" Value=\"0.1\"/></Program>"));
    auto bank = makeBank();
    ASSERT_EQ (bank->getPrograms().size(), 3u);
    // The volume is set to 0.7 first, so the -1 case can show the value left untouched.
    parameters[0]->setValueNotifyingHost (0.7f);

    // A negative value leaves the parameter alone.
    EXPECT_TRUE (bank->selectProgram (0));
    EXPECT_FLOAT_EQ (parameters[0]->getValue(), 0.7f);

    EXPECT_TRUE (bank->selectProgram (1));
    EXPECT_FLOAT_EQ (parameters[0]->getValue(), 0.5f);
    EXPECT_EQ (bank->getCurrentProgramIndex(), 1);

    // "05" lists as 5, and is found as it is listed.
    EXPECT_EQ (bank->getPrograms()[2].id, 5);
    EXPECT_TRUE (bank->selectProgram (2));
    EXPECT_FLOAT_EQ (parameters[0]->getValue(), 0.1f);
    EXPECT_EQ (bank->getCurrentProgramIndex(), 2);

    // Selecting reads the file, not the list.
    writeProgramsFile (programsWith (programWithVolume (0, "Keep", "-1") + programWithVolume (1, "Half", "0.2")));
    EXPECT_TRUE (bank->selectProgram (1));
    EXPECT_FLOAT_EQ (parameters[0]->getValue(), 0.2f);
}

// GLOCKWAVE in capitals is still accepted as the root.
TEST_F (ProgramBank, RootNameIsComparedWithoutCase)
{
    writeProgramsFile (programsWith (programWithVolume (0, "A", "1"), "GLOCKWAVE"));
    auto bank = makeBank();
    ASSERT_EQ (bank->getPrograms().size(), 1u);
    EXPECT_EQ (bank->getProgramName (0), "A");
}

// A value is saved into the entry with the parameter's ID, whatever name it carries; the
// parameters the program had no entry for get one each.
TEST_F (ProgramBank, SavingIntoForeignNamedParametersWritesWhereSelectingReads)
{
    // The stored entry carries the display name Loudness instead of Volume. The save must keep
    // that name, write the value by ID, and add entries for the other parameters.
    writeProgramsFile (programsWith ("<Program ID=\"0\" Name=\"Old\"><Parameter ID=\"sld_Volume\" Name=\"Loudness\" Value=\"0.9\"/></Program>"));
    auto bank = makeBank();
    ASSERT_TRUE (bank->selectProgram (0));
    parameters[0]->setValueNotifyingHost (0.4f);

    EXPECT_EQ (bank->saveProgram ("Old"), 0);
    const auto doc = parseProgramsFile();
    const auto* program = doc->getChildElement (0);
    EXPECT_EQ (program->getNumChildElements(), numParameters);
    EXPECT_EQ (program->getChildElement (0)->getStringAttribute ("Name"), "Loudness");
    EXPECT_FLOAT_EQ ((float) program->getChildElement (0)->getDoubleAttribute ("Value"), 0.4f);

    // The volume is moved away before selecting again, so 0.4 can only come from the file.
    parameters[0]->setValueNotifyingHost (1.0f);
    ASSERT_TRUE (bank->selectProgram (0));
    EXPECT_FLOAT_EQ (parameters[0]->getValue(), 0.4f);
}

// Only "Program" elements are programs: a save under a name that another element carries
// makes a new program of that name, which the save answers and the list shows.
TEST_F (ProgramBank, SavingUnderANameThatNoProgramCarriesMakesAProgram)
{
    // The three elements are a foreign tag, a lowercase program with ID 1, and a PROGRAM in
    // capitals. Unlike the root, the Program tag is matched with its case, so none of them counts
    // as a program. The new program still gets ID 1, though the lowercase element carries it.
    for (const juce::String other : { "<Note Name=\"Saved\"/>", "<program ID=\"1\" Name=\"Saved\"/>", "<PROGRAM Name=\"Saved\"><Parameter/></PROGRAM>" })
    {
        SCOPED_TRACE (other);
        writeProgramsFile (programsWith (programWithVolume (0, "A", "0.1") + other));
        auto bank = makeBank();
        ASSERT_TRUE (bank->selectProgram (0));
        parameters[0]->setValueNotifyingHost (0.7f);

        const int index = bank->saveProgram ("Saved");
        ASSERT_EQ (index, 1);
        ASSERT_EQ (bank->getPrograms().size(), 2u);
        EXPECT_EQ (bank->getProgram (1).id, 1);
        ASSERT_TRUE (bank->selectProgram (index));
        EXPECT_EQ (bank->getCurrentProgramName(), "Saved");
        EXPECT_FLOAT_EQ (parameters[0]->getValue(), 0.7f);

        // The other element is left as it was.
        const auto doc = parseProgramsFile();
        ASSERT_EQ (doc->getNumChildElements(), 3);
        // Passing false means the attribute order must match too, so the element is left as it was
        // written.
        EXPECT_TRUE (doc->getChildElement (1)->isEquivalentTo (juce::parseXML (other).get(), false));
        // The new program goes after the foreign element: index 1 in the list, but child 2 in the
        // file.
        EXPECT_EQ (doc->getChildElement (2)->getTagName(), "Program");
    }
}

TEST_F (ProgramBank, UnknownElementsAndAttributesSurviveASave)
{
    // A Notes element before the program and a Colour attribute on the program must both survive a
    // rewrite. No program is selected before the save, and the save still succeeds.
    writeProgramsFile (programsWith ("<Notes Text=\"keep me\"/>" + programWithVolume (0, "A", "1").replace ("<Program ", "<Program Colour=\"red\" ")));
    auto bank = makeBank();
    ASSERT_NE (bank->saveProgram ("B"), -1);

    const auto doc = parseProgramsFile();
    ASSERT_NE (doc->getChildByName ("Notes"), nullptr);
    EXPECT_EQ (doc->getChildByName ("Notes")->getStringAttribute ("Text"), "keep me");
    EXPECT_EQ (doc->getChildByAttribute ("Name", "A")->getStringAttribute ("Colour"), "red");
}

// An unterminated document at startup is replaced by the factory bank, and its exact text is kept
// under .unreadable.
TEST_F (ProgramBank, AnUnreadableFileIsKeptBesideTheBank)
{
    const juce::String damaged = "<Glockwave><Program ID=\"0\" Name=\"Mine\"";
    writeProgramsFile (damaged);

    auto bank = makeBank();

    juce::MemoryBlock written;
    ASSERT_TRUE (programsFile().loadFileAsData (written));
    EXPECT_EQ (written, factoryBank());
    EXPECT_EQ (juce::XmlDocument::parse (backupFile())->getChildElement (0)->getStringAttribute ("Name"), "DEFAULT PROGRAM");

    const auto kept = folder.getChildFile ("Glockwave.programs.unreadable");
    ASSERT_TRUE (kept.existsAsFile());
    EXPECT_EQ (kept.loadFileAsString(), damaged);

    // A second damaged file does not overwrite the first copy.
    writeProgramsFile ("<Other/>");
    // A wrong root also counts as unreadable. It goes to a second name matching the pattern, which
    // leaves the first copy as it was.
    ASSERT_FALSE (bank->loadPrograms());
    EXPECT_EQ (kept.loadFileAsString(), damaged);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "Glockwave.programs.unreadable*"), 2);
}

TEST_F (ProgramBank, AnIndexOutsideTheListActsOnNothing)
{
    writeProgramsFile (programsWith (programWithVolume (0, "A", "0.1") + programWithVolume (1, "B", "0.2")));
    auto bank = makeBank();
    ASSERT_TRUE (bank->selectProgram (1));
    ASSERT_TRUE (bank->deleteProgram (1));
    // Deleting the current last program moves the current index back to 0.
    ASSERT_EQ (bank->getCurrentProgramIndex(), 0);

    // Past the end, an index must not stand for program ID 0.
    EXPECT_FALSE (bank->deleteProgram (1));
    EXPECT_FALSE (bank->selectProgram (-1));
    EXPECT_FALSE (bank->selectProgram (1));
    // Renaming an index past the end must change nothing; the check on program 0's name below
    // shows it.
    bank->setProgramAttribute (5, "Name", "Renamed");

    ASSERT_EQ (bank->getPrograms().size(), 1u);
    EXPECT_EQ (bank->getProgramName (0), "A");
}

// Both banks start with only the factory program, ID 0. The return values are list indexes, and
// the IDs are read from the file. The second bank's index 2 and ID 2 show that its save takes in
// the program the first bank wrote.
TEST_F (ProgramBank, ANewProgramTakesAnIdThatNoOtherInstanceWrote)
{
    auto first = makeBank();
    auto second = makeBank();

    EXPECT_EQ (first->saveProgram ("From first"), 1);
    EXPECT_EQ (second->saveProgram ("From second"), 2);

    const auto doc = parseProgramsFile();
    EXPECT_EQ (doc->getChildByAttribute ("Name", "From first")->getStringAttribute ("ID"), "1");
    EXPECT_EQ (doc->getChildByAttribute ("Name", "From second")->getStringAttribute ("ID"), "2");
}

// The rename is written to the file. The restore then copies that file to the backup before it
// writes the factory bank, so the backup shows "Renamed".
TEST_F (ProgramBank, RenameAndRestoreFactoryBank)
{
    auto bank = makeBank();
    bank->setProgramAttribute (0, "Name", "Renamed");
    EXPECT_EQ (bank->getProgramName (0), "Renamed");

    bank->restoreFactoryBank();
    EXPECT_EQ (bank->getProgramName (0), "Glock Wave");
    EXPECT_EQ (juce::XmlDocument::parse (backupFile())->getChildElement (0)->getStringAttribute ("Name"), "Renamed");
}

// The new record takes the next unused ID, 1, and the default values. It is returned without being
// added to the list.
TEST_F (ProgramBank, NewProgramRecordHoldsTheDefaults)
{
    auto bank = makeBank();
    const auto record = bank->createNewProgram();
    EXPECT_EQ (record.id, 1);
    EXPECT_EQ (record.name, "NEW PROGRAM");
    EXPECT_EQ (record.description, "New empty program");
    EXPECT_EQ (record.programChange, -1);
    ASSERT_EQ (record.values.size(), (size_t) numParameters);
    EXPECT_EQ (record.values[0].value, 1.0f);

    // An index past the end answers an empty record, with ID 0 and no values.
    const auto empty = bank->getProgram (7);
    EXPECT_EQ (empty.id, 0);
    EXPECT_TRUE (empty.values.empty());
}

// The editor selects the index that a save returns: it must be the program saved, so the
// sound the user just stored keeps playing.
TEST_F (ProgramBank, SavingAnswersTheIndexOfTheProgramSaved)
{
    // Saving over A or B updates them in place at index 0 and 1, and a new name is appended at 2.
    // Each case starts with a fresh file and bank, so earlier saves don't shift the indexes.
    const struct
    {
        const char* name;
        int expectedIndex;
    } cases[] = { { "A", 0 }, { "B", 1 }, { "New", 2 } };

    for (const auto& c : cases)
    {
        writeProgramsFile (programsWith (programWithVolume (0, "A", "0.1") + programWithVolume (1, "B", "0.2")));
        auto bank = makeBank();
        ASSERT_TRUE (bank->selectProgram (0));
        parameters[0]->setValueNotifyingHost (0.7f);

        const int index = bank->saveProgram (c.name);
        EXPECT_EQ (index, c.expectedIndex) << c.name;
        ASSERT_TRUE (bank->selectProgram (index)) << c.name;
        EXPECT_EQ (bank->getCurrentProgramName(), c.name);
        EXPECT_FLOAT_EQ (parameters[0]->getValue(), 0.7f) << c.name;
    }
}

// After a delete the current index names the program whose values play.
TEST_F (ProgramBank, DeletingKeepsTheCurrentProgramAndItsValuesTogether)
{
    // Deleting the current program makes current the one that moves into its index, or the one
    // before it when it was last. A delete before current shifts current down by one, and a delete
    // after leaves it. For example, current 2 with 0 deleted leaves "two" at index 1, playing 0.3.
    // Deleting the only program leaves DEFAULT PROGRAM, playing volume 1.
    const auto threePrograms = programWithVolume (0, "zero", "0.1") + programWithVolume (1, "one", "0.2") + programWithVolume (2, "two", "0.3");

    const struct
    {
        const char* what;
        juce::String body;
        int current, deleted, expectedIndex;
        const char* expectedName;
        float expectedVolume;
    } cases[] = {
        { "the current one", threePrograms, 1, 1, 1, "two", 0.3f },
        { "the current, last one", threePrograms, 2, 2, 1, "one", 0.2f },
        { "the current, first one", threePrograms, 0, 0, 0, "one", 0.2f },
        { "one before the current", threePrograms, 2, 0, 1, "two", 0.3f },
        { "one after the current", threePrograms, 0, 2, 0, "zero", 0.1f },
        { "the only one", programWithVolume (4, "only", "0.4"), 0, 0, 0, "DEFAULT PROGRAM", 1.0f },
    };

    for (const auto& c : cases)
    {
        writeProgramsFile (programsWith (c.body));
        auto bank = makeBank();
        ASSERT_TRUE (bank->selectProgram (c.current)) << c.what;

        EXPECT_TRUE (bank->deleteProgram (c.deleted)) << c.what;
        EXPECT_EQ (bank->getCurrentProgramIndex(), c.expectedIndex) << c.what;
        EXPECT_EQ (bank->getCurrentProgramName(), c.expectedName) << c.what;
        // The volume shows that the new current program's values were applied, not just its index
        // moved.
        EXPECT_FLOAT_EQ (parameters[0]->getValue(), c.expectedVolume) << c.what;

        // A state saved now names the program that plays.
        EXPECT_TRUE (bank->getStateXml().contains ("Name=\"" + juce::String (c.expectedName) + "\"")) << c.what;
    }
}

TEST_F (ProgramBank, IdsStopAtTheLargestInt)
{
    // Starting at INT_MAX - 1 leaves exactly one free ID, which B takes.
    writeProgramsFile (programsWith (programWithVolume (INT_MAX - 1, "A", "0.1")));
    auto bank = makeBank();

    EXPECT_EQ (bank->saveProgram ("B"), 1);
    EXPECT_EQ (bank->getPrograms()[1].id, INT_MAX);
    // -1 stands for "no ID left"; nothing is counted past INT_MAX.
    EXPECT_EQ (bank->getNextUnusedId(), -1);
    EXPECT_EQ (bank->createNewProgram().id, -1);

    // No ID left: the save fails as a failed write does and the file keeps its programs.
    const auto before = programsFile().loadFileAsString();
    EXPECT_EQ (bank->saveProgram ("C"), -1);
    EXPECT_EQ (programsFile().loadFileAsString(), before);

    // Existing programs can still be saved and deleted one by one.
    EXPECT_EQ (bank->saveProgram ("B"), 1);
    EXPECT_TRUE (bank->deleteProgram (1));
    ASSERT_EQ (bank->getPrograms().size(), 1u);
    EXPECT_EQ (bank->getProgramName (0), "A");
}

// A file that becomes unreadable while the bank is open survives every operation, and the
// next rewrite keeps it aside before it writes.
TEST_F (ProgramBank, EveryRewriteKeepsAnUnreadableFileAside)
{
    // The damaged file is written after the bank opened, so the bank's list is still good. Delete
    // and load report failure against it, while save, rename and restore go on.
    const juce::String damaged = "<Glockwave><Program ID=\"0\" Name=\"Mine\"";

    const struct
    {
        const char* what;
        std::function<void (ProgramManager&)> operation;
    } cases[] = {
        { "save", [] (ProgramManager& b) { EXPECT_NE (b.saveProgram ("New"), -1); } },
        { "delete", [] (ProgramManager& b) { EXPECT_FALSE (b.deleteProgram (0)); } },
        { "rename", [] (ProgramManager& b) { b.setProgramAttribute (0, "Name", "Renamed"); } },
        { "restore", [] (ProgramManager& b) { b.restoreFactoryBank(); } },
        { "load", [] (ProgramManager& b) { EXPECT_FALSE (b.loadPrograms()); } },
    };

    for (const auto& c : cases)
    {
        // Each case rebuilds the folder, so unreadable copies from the last case don't count.
        folder.deleteRecursively();
        folder.createDirectory();
        auto bank = makeBank();
        writeProgramsFile (damaged);

        c.operation (*bank);

        // Saves after it neither lose the damaged file nor copy it again.
        EXPECT_NE (bank->saveProgram ("After"), -1) << c.what;
        EXPECT_NE (bank->saveProgram ("After again"), -1) << c.what;

        const auto contents = folderContents();
        // Exactly one copy holds the damaged text, and there is no second copy name.
        ASSERT_EQ (contents.count ("Glockwave.programs.unreadable"), 1u) << c.what;
        EXPECT_EQ (contents.at ("Glockwave.programs.unreadable").toString(), damaged) << c.what;
        EXPECT_EQ (contents.count ("Glockwave.programs.unreadable2"), 0u) << c.what;
        EXPECT_NE (parseProgramsFile(), nullptr) << c.what;
    }
}

// The bank never writes a file that it would refuse to read.
TEST_F (ProgramBank, NoWriteMakesTheFileTooLargeToRead)
{
    auto bank = makeBank();
    const auto before = programsFile().loadFileAsString();
    // A name as long as the byte limit makes any file holding it too large. Both the rename and
    // the save must therefore refuse, and leave the name and the file unchanged.
    const auto hugeName = juce::String::repeatedString ("x", (int) ProgramManager::maximumProgramsFileBytes);

    bank->setProgramAttribute (0, "Name", hugeName);
    EXPECT_EQ (bank->saveProgram (hugeName), -1);

    EXPECT_EQ (programsFile().loadFileAsString(), before);
    EXPECT_EQ (bank->getProgramName (0), "Glock Wave");
}

// A write that fails halfway (a full disk) leaves the file as it was and reports the failure.
TEST_F (ProgramBank, AFailedWriteKeepsTheBankAsItWas)
{
    // Mine is saved first, so delete and rename have a target besides the factory program. The
    // cases share this bank, so each one runs after the earlier ones have failed.
    auto bank = makeBank();
    ASSERT_GE (bank->saveProgram ("Mine"), 0);
    const auto before = programsFile().loadFileAsString();

    const struct
    {
        const char* what;
        std::function<void (ProgramManager&)> operation;
    } cases[] = {
        { "save", [] (ProgramManager& b) { EXPECT_EQ (b.saveProgram ("Lost"), -1); } },
        { "delete", [] (ProgramManager& b) { EXPECT_FALSE (b.deleteProgram (1)); } },
        { "rename", [] (ProgramManager& b) { b.setProgramAttribute (1, "Name", "Renamed"); } },
        { "restore", [] (ProgramManager& b) { b.restoreFactoryBank(); } },
    };

    for (const auto& c : cases)
    {
        {
            // Writes fail only within this scope, while the operation runs.
            const ScopedFullDisk fullDisk;
            c.operation (*bank);
        }

        // The file keeps its earlier text, and the list still shows both programs.
        EXPECT_EQ (programsFile().loadFileAsString(), before) << c.what;
        ASSERT_EQ (bank->getNumPrograms(), 2) << c.what;
        EXPECT_EQ (bank->getProgramName (1), "Mine") << c.what;
    }
}

// A programs file that holds no bank any more, while the bank is open or when it opens:
// the bank goes on from the last good copy (the backup when it holds a bank, else the
// factory bank), keeps what it found aside without reading it as a bank, and never copies
// it over the backup.
TEST_F (ProgramBank, ADamagedFileGoesOnFromTheLastGoodCopy)
{
    // What kind of entry the damaged programs path becomes, and so what should be found at the
    // .unreadable path afterwards.
    enum class Kept { bytes, fifo, link, folder };

    // Keeps the first 60 % of the bytes with integer arithmetic. For example, 1000 bytes become
    // 600.
    const auto cut = [] (const juce::File& f)
    {
        const auto bytes = contentsOf (f);
        ASSERT_TRUE (f.replaceWithData (bytes.getData(), bytes.getSize() * 6 / 10));
    };

    const struct
    {
        const char* what;
        std::function<void (const juce::File&)> damage;
        Kept kept;
        // whenOpening means the damage is met by a newly built bank, not the open one.
        // backupDamagedToo also cuts the backup to half of the file as it was before the damage.
        bool whenOpening, backupDamagedToo;
    } cases[] = {
        { "cut to 60 %", cut, Kept::bytes, false, false },
        { "cut to 60 %, when opening", cut, Kept::bytes, true, false },
        { "another root, the backup cut too", [] (const juce::File& f) { ASSERT_TRUE (f.replaceWithText ("<Other/>")); }, Kept::bytes, false, true },
        { "a FIFO, when opening", [] (const juce::File& f) { f.deleteFile(); ASSERT_TRUE (makeFifo (f)); }, Kept::fifo, true, false },
        { "a link to /dev/zero", [] (const juce::File& f) { f.deleteFile(); ASSERT_TRUE (makeLink (f, juce::File ("/dev/zero"))); }, Kept::link, false, false },
        { "a folder, when opening, the backup cut too", [] (const juce::File& f) { f.deleteFile(); ASSERT_TRUE (f.createDirectory()); }, Kept::folder, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The FIFO and /dev/zero cases could block or never end a plain read, so every case runs
        // under a watchdog named after it.
        const HangWatchdog watchdog (c.what);
        folder.deleteRecursively();
        folder.createDirectory();

        auto bank = makeBank();
        ASSERT_GE (bank->saveProgram ("Mine 1"), 0);
        // Each save first copies the old file to the backup. After this second save the backup
        // holds Glock Wave and Mine 1, while the file also holds Mine 2.
        ASSERT_GE (bank->saveProgram ("Mine 2"), 0);

        const auto before = contentsOf (programsFile());
        c.damage (programsFile());
        // The bytes are captured only for cases that stay regular files; the others are checked by
        // entry type.
        const auto damaged = c.kept == Kept::bytes ? contentsOf (programsFile()) : juce::MemoryBlock();

        if (c.backupDamagedToo)
        {
            ASSERT_TRUE (backupFile().replaceWithData (before.getData(), before.getSize() / 2));
        }

        // This is whatever the backup holds now, cut or not. The later check only asks that it not
        // be replaced by the damaged file.
        const auto goodBackup = contentsOf (backupFile());

        if (c.whenOpening)
        {
            bank = makeBank();

            // The backup takes the file's place and stays as it was.
            if (! c.backupDamagedToo)
            {
                EXPECT_EQ (contentsOf (programsFile()), goodBackup);
                EXPECT_EQ (contentsOf (backupFile()), goodBackup);
            }
        }

        // When the bank is already open, this first save is where the damaged file must be set
        // aside.
        ASSERT_GE (bank->saveProgram ("After 1"), 0);

        if (! c.whenOpening)
        {
            EXPECT_EQ (contentsOf (backupFile()), goodBackup) << "the backup is never a copy of the damaged file";
        }

        ASSERT_GE (bank->saveProgram ("After 2"), 0);

        // Going on from the backup loses only Mine 2, so Mine 1 stays in the list. With the backup
        // cut too, only the factory program stays from before.
        const auto expected = c.backupDamagedToo ? juce::StringArray { "Glock Wave", "After 1", "After 2" }
                                                 : juce::StringArray { "Glock Wave", "Mine 1", "After 1", "After 2" };
        juce::StringArray listed, inFile;

        for (const auto& program : bank->getPrograms())
            listed.add (program.name);

        // The file is read back under the bank's byte limit, and only Program elements are listed.
        const auto doc = parseUntrustedXmlFile (programsFile(), ProgramManager::maximumProgramsFileBytes);
        ASSERT_NE (doc, nullptr);

        for (auto* program : doc->getChildWithTagNameIterator ("Program"))
            inFile.add (program->getStringAttribute ("Name"));

        EXPECT_EQ (listed, expected);
        EXPECT_EQ (inFile, expected);

        const auto kept = folder.getChildFile ("Glockwave.programs.unreadable");

        // The kept entry must be the same kind it was: the same bytes, still a FIFO, the same link
        // target, or still a folder. That shows it was moved aside, not read into a file.
        switch (c.kept)
        {
            case Kept::bytes:  EXPECT_EQ (contentsOf (kept), damaged); break;
            case Kept::fifo:   EXPECT_TRUE (isFifo (kept)); break;
            case Kept::link:   EXPECT_EQ (kept.getLinkedTarget(), juce::File ("/dev/zero")); break;
            case Kept::folder: EXPECT_TRUE (kept.isDirectory()); break;
        }

        EXPECT_FALSE (folder.getChildFile ("Glockwave.programs.unreadable2").exists());
        EXPECT_TRUE (isRegularFileEntry (programsFile()));
        // Under 64 KiB in total shows that nothing read from /dev/zero was written into a file.
        EXPECT_LT (bytesInRegularFiles (folder), 64 * 1024);
    }
}

namespace
{
// The list reads an ID as JUCE reads an integer, with atoi: leading blanks skipped, an
// optional sign, digits up to the first other character, and here a number beyond int cut
// to its low 32 bits.
struct IdTextCase
{
    const char* text;
    int listedId;
};

// "7x" stops at the x. 4294967303 is 2^32 + 7, so its low 32 bits give 7.
const IdTextCase idTexts[] = { { "7", 7 }, { "007", 7 }, { " 7", 7 }, { "+7", 7 }, { "7x", 7 }, { "-0", 0 }, { "4294967303", 7 } };

// The names in list order, so whole lists can be compared.
juce::StringArray listedNames (const ProgramManager& bank)
{
    juce::StringArray names;

    for (const auto& program : bank.getPrograms())
        names.add (program.name);

    return names;
}
} // namespace

// Every program the list shows can be used, however its ID is written: the host and a MIDI
// program change select it and play its values, it can be renamed and deleted, and the file
// reads back. Another program that reads as the same ID comes first in the file, and an
// element of another name carries the same ID text, so a look-up has to tell them apart.
TEST_F (ProcessorTest, EveryListedProgramCanBeUsedWhateverItsIdText)
{
    for (const auto& c : idTexts)
    {
        SCOPED_TRACE (juce::String ("ID \"") + c.text + "\"");
        dataFolder().deleteRecursively();
        auto p = makeProcessor();
        auto& bank = p->getProgramManager();
        const auto file = dataFolder().getChildFile ("Glockwave.programs");

        ASSERT_TRUE (file.replaceWithText (juce::String ("<Glockwave>\n")
                                           + "  <Note ID=\"" + c.text + "\" Name=\"Not a program\"><Parameter ID=\"sld_Volume\" Value=\"0.9\"/></Note>\n"
                                           + "  <Program ID=\"0\" Name=\"Zero\"><Parameter ID=\"sld_Volume\" Value=\"0.1\"/></Program>\n"
                                           + "  <Program ID=\"7\" Name=\"Seven\"><Parameter ID=\"sld_Volume\" Value=\"0.2\"/></Program>\n"
                                           + "  <Program ID=\"" + c.text + "\" Name=\"Odd\"><Parameter ID=\"sld_Volume\" Value=\"0.6\"/></Program>\n"
                                           + "</Glockwave>\n"));
        {
            const juce::ScopedLock lock (p->getProgramLock());
            ASSERT_TRUE (bank.loadPrograms());
        }

        // Indexes are looked up by name, because Odd shares its parsed ID with Seven, or with Zero
        // for "-0".
        const int odd = indexOfName (bank, "Odd");
        const int zero = indexOfName (bank, "Zero");
        // The Note element is not listed, so only the three Program elements count.
        ASSERT_EQ (bank.getNumPrograms(), 3);
        ASSERT_GE (odd, 0);
        EXPECT_EQ (bank.getProgram (odd).id, c.listedId);

        p->setCurrentProgram (odd);
        EXPECT_EQ (p->getCurrentProgram(), odd);
        EXPECT_FLOAT_EQ (parameter (*p, "sld_Volume").getValue(), 0.6f) << "selected by the host";

        p->setCurrentProgram (zero);
        ASSERT_FLOAT_EQ (parameter (*p, "sld_Volume").getValue(), 0.1f);
        // The MIDI program number is the list index. Starting from Zero at 0.1 shows the change
        // applied Odd's 0.6.
        process (*p, juce::MidiMessage::programChange (1, odd));
        EXPECT_FLOAT_EQ (parameter (*p, "sld_Volume").getValue(), 0.6f) << "selected by a MIDI program change";
        EXPECT_EQ (p->getCurrentProgram(), odd);

        auto renamed = listedNames (bank);
        renamed.set (odd, "Renamed");
        // Only Odd's name may change. The Note, which comes first in the file with the same ID
        // text, must keep its name.
        p->changeProgramName (odd, "Renamed");
        EXPECT_EQ (listedNames (bank), renamed);
        EXPECT_EQ (juce::parseXML (file)->getChildElement (0)->getStringAttribute ("Name"), "Not a program");

        const auto names = listedNames (bank);
        // A second processor reads the same data folder and must list the same names.
        EXPECT_EQ (listedNames (makeProcessor()->getProgramManager()), names) << "the file reads back";

        {
            const juce::ScopedLock lock (p->getProgramLock());
            EXPECT_TRUE (bank.deleteProgram (odd));
        }

        EXPECT_EQ (listedNames (bank), juce::StringArray ("Zero", "Seven"));
        const auto doc = juce::parseXML (file);
        ASSERT_NE (doc, nullptr);
        // The Note and the two programs left make three children.
        ASSERT_EQ (doc->getNumChildElements(), 3);
        EXPECT_EQ (doc->getChildElement (0)->getStringAttribute ("Name"), "Not a program");
    }
}

namespace
{
// A program "P" as another version, another tool or a hand edit may have written it, and the
// entries of it that a save leaves as they are (their place among its children, and value).
struct BankShape
{
    const char* what;
    juce::String program;
    std::vector<std::pair<int, juce::String>> untouched;
};

// In the first shape the earlier entry must stay 0.2, so the saved value lands in the later one.
// In the third shape the trailing -1 must stay, so the value lands in the entry before it. In the
// second and fourth shapes the listed entry keeps its old value.
const BankShape bankShapes[] = {
    { "two entries with the volume's ID whose names differ",
      R"(<Program ID="0" Name="P"><Parameter ID="sld_Volume" Name="Volume" Value="0.2"/><Parameter ID="sld_Volume" Name="Vol" Value="0.7"/></Program>)",
      { { 0, "0.2" } } },
    { "the volume's display name under another ID",
      R"(<Program ID="0" Name="P"><Parameter ID="Volume" Name="Volume" Value="0.3"/></Program>)",
      { { 0, "0.3" } } },
    { "an entry that leaves the volume alone after the one that holds it",
      R"(<Program ID="0" Name="P"><Parameter ID="sld_Volume" Name="Volume" Value="0.4"/><Parameter ID="sld_Volume" Name="Volume" Value="-1"/></Program>)",
      { { 1, "-1" } } },
    { "an element of another name carrying the volume's ID last",
      R"(<Program ID="0" Name="P"><Parameter ID="sld_Volume" Name="Volume" Value="0.2"/><Setting ID="sld_Volume" Value="0.6"/></Program>)",
      { { 0, "0.2" } } },
    { "the ordinary form", {}, {} },
};
} // namespace

// Whatever form a program has, a save over it leaves its values where selecting reads them:
// the host's selection, a MIDI program change and a new instance all play what was saved,
// and the entries that do not hold a value stay as they were.
TEST_F (ProcessorTest, AProgramSavedOverPlaysWhatWasSaved)
{
    const auto file = dataFolder().getChildFile ("Glockwave.programs");

    for (const auto& shape : bankShapes)
    {
        SCOPED_TRACE (shape.what);
        dataFolder().deleteRecursively();
        // The ordinary form uses the factory bank, whose only program is Glock Wave.
        const juce::String name = shape.program.isEmpty() ? "Glock Wave" : "P";

        if (shape.program.isNotEmpty())
        {
            ASSERT_TRUE (dataFolder().createDirectory());
            // An Other program with ID 1 is added, so there is a second program to move to before
            // the MIDI change.
            ASSERT_TRUE (file.replaceWithText ("<Glockwave>" + shape.program + "<Program ID=\"1\" Name=\"Other\"/></Glockwave>"));
        }

        float saved = 0.0f;
        int index = -1;

        {
            auto p = makeProcessor();
            auto& volume = parameter (*p, "sld_Volume");
            index = indexOfName (p->getProgramManager(), name);
            ASSERT_EQ (index, 0);

            volume.setValueNotifyingHost (0.9f);
            // The value is read back instead of assuming 0.9, so the comparisons below use what
            // the parameter actually holds.
            saved = volume.getValue();
            {
                const juce::ScopedLock lock (p->getProgramLock());
                ASSERT_EQ (p->getProgramManager().saveProgram (name), index);
            }

            // The volume is moved away before each selection, so a match with saved shows the
            // selection applied it.
            volume.setValueNotifyingHost (0.1f);
            p->setCurrentProgram (index);
            EXPECT_FLOAT_EQ (volume.getValue(), saved) << "selected by the host";

            volume.setValueNotifyingHost (0.1f);
            p->setCurrentProgram (1);
            process (*p, juce::MidiMessage::programChange (1, index));
            EXPECT_FLOAT_EQ (volume.getValue(), saved) << "selected by a MIDI program change";
            EXPECT_EQ (p->getCurrentProgram(), index);
        }

        // The first processor is gone by now, and the new one must start playing what was saved.
        auto next = makeProcessor();
        EXPECT_FLOAT_EQ (parameter (*next, "sld_Volume").getValue(), saved) << "a new instance";

        const auto doc = juce::parseXML (file);
        ASSERT_NE (doc, nullptr);
        const auto* program = doc->getChildByAttribute ("Name", name);
        ASSERT_NE (program, nullptr);

        for (const auto& [place, value] : shape.untouched)
            EXPECT_EQ (program->getChildElement (place)->getStringAttribute ("Value"), value) << place;

        // IDs are gathered from every child, whatever its tag. Every parameter in parameterTable
        // must then have an entry after the save.
        juce::StringArray ids;

        for (auto* entry : program->getChildIterator())
            ids.addIfNotAlreadyThere (entry->getStringAttribute ("ID"));

        for (const auto& row : parameterTable)
            EXPECT_TRUE (ids.contains (row.id)) << row.id;
    }
}
