/*
 * Tests how the processor saves and restores its state block and how it reads and writes its
 * global and standalone settings files. State tests build blocks by hand with blockWithText, which
 * lays out a header, a length field, the XML text and a zero byte, and feed them through restore.
 * The resulting parameter values and "ProgramChanged" messages show what was applied. Settings
 * tests write a file into dataFolder() first, then run instances one after another, so each later
 * instance reads what the earlier one saved. They also check whether a file was set aside as
 * ".unreadable".
 */
#include "FileBytes.h"
#include "GivenSettingsFiles.h"
#include "ProcessorTestSupport.h"
#include "RepeatedText.h"
#include "ScopedFullDisk.h"
#include "StandaloneFilterWindow.h"
#include "StandaloneSettingsFile.h"

namespace
{
// Returns the block the processor writes for its current state, as a host would get it.
juce::MemoryBlock stateOf (PluginProjectAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Builds a state block by hand: a four-byte header value, the length field as given, the text
// without a terminator, and a zero byte. The length field is separate from the text, so callers
// can make it disagree with the text on purpose.
juce::MemoryBlock blockWithText (const juce::String& text, juce::uint32 lengthField)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) lengthField);
    out.writeText (text, false, false, nullptr);
    out.writeByte (0);
    return out.getMemoryBlock();
}

// Builds the smallest document a restore reads: one program holding only the volume parameter.
// Root and program tag names can be swapped to test case handling.
juce::String stateText (int programIndex, float volume, const juce::String& root = "Glockwave", const juce::String& program = "Program")
{
    return "<" + root + "><" + program + " ID=\"0\" Name=\"X\" ProgramIndex=\"" + juce::String (programIndex)
           + "\"><Parameter ID=\"sld_Volume\" Name=\"Volume\" Value=\"" + juce::String (volume) + "\"/></" + program + "></" + root + ">";
}

void restore (PluginProjectAudioProcessor& p, const juce::MemoryBlock& block) { p.setStateInformation (block.getData(), (int) block.getSize()); }
} // namespace

// A fresh state block is four header bytes, a four-byte little-endian length, the XML text and a
// zero byte.
TEST_F (ProcessorTest, StateAfterFirstStart)
{
    auto p = makeProcessor();
    const auto block = stateOf (*p);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    // The length counts only the text. With 4 header bytes, 4 length bytes and 1 terminator, a
    // 300-byte block carries a length of 291.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // The text starts at byte 8 and is read up to the trailing zero byte.
    const juce::String text ((const char*) bytes + 8);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Glockwave><Program ID=\"0\" Name=\"Glock Wave\" Description=\"\" "
                                  "Favorite=\"0\" ProgramChange=\"-1\" ProgramIndex=\"0\"><Parameter ID=\"sld_Volume\" Name=\"Volume\" Value=\"1.0\"/>"))
        << text;
    // The document is written on one line, with no CR or LF anywhere in it.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = juce::XmlDocument::parse (text);
    ASSERT_NE (xml, nullptr);
    // The program element holds one Parameter element per parameter.
    EXPECT_EQ (xml->getChildElement (0)->getNumChildElements(), numParameters);
}

// The bank holds three programs (indices 0 to 2), so out-of-range indices can be tested. Cases run
// in order: the second and third rely on the first having selected program 2.
TEST_F (ProcessorTest, RestoringAState)
{
    auto p = makeProcessor();
    {
        // Saving programs is done under the program lock.
        const juce::ScopedLock lock (p->getProgramLock());
        p->getProgramManager().saveProgram ("Two");
        p->getProgramManager().saveProgram ("Three");
    }
    ASSERT_EQ (p->getNumPrograms(), 3);

    MessageLog log;
    p->addActionListener (&log);

    const struct
    {
        juce::String text;
        int expectedIndex;
        float expectedVolume;
    } cases[] = {
        { stateText (2, 0.25f), 2, 0.25f },
        { stateText (5, 0.5f), 2, 0.5f },  // beyond the bank: index kept, values applied
        { stateText (-1, 0.75f), 2, 0.75f },
        { stateText (1, 0.3f, "GLOCKWAVE", "PROGRAM"), 1, 0.3f },
    };

    for (const auto& c : cases)
    {
        log.messages.clear();
        restore (*p, blockWithText (c.text, (juce::uint32) c.text.getNumBytesAsUTF8()));
        // Posted action messages are delivered so the log holds them before it is checked. Every
        // accepted restore announces a program change.
        MessageLog::deliver();

        EXPECT_EQ (p->getCurrentProgram(), c.expectedIndex) << c.text;
        EXPECT_FLOAT_EQ (parameter (*p, "sld_Volume").getValue(), c.expectedVolume) << c.text;
        EXPECT_TRUE (log.messages.contains ("ProgramChanged")) << c.text;
    }

    p->removeActionListener (&log);
}

// Each case is a block that must be rejected whole: the volume stays at 0.6 and no program change
// is announced.
TEST_F (ProcessorTest, BlocksThatDoNotDecodeChangeNothing)
{
    auto p = makeProcessor();
    MessageLog log;
    p->addActionListener (&log);
    parameter (*p, "sld_Volume").setValueNotifyingHost (0.6f);

    const auto good = stateText (0, 0.1f);
    auto otherMagic = blockWithText (good, (juce::uint32) good.getNumBytesAsUTF8());
    // Changing the first header byte gives a block whose header does not match.
    static_cast<char*> (otherMagic.getData())[0] = 'X';
    // Text with a length field of 4000, with the last 20 bytes cut off, so the closing tags are
    // gone.
    auto cut = blockWithText (good, 4000);
    cut.setSize (cut.getSize() - 20);

    const juce::MemoryBlock cases[] = {
        juce::MemoryBlock ("VC2!\x01\0\0\0", 8),
        otherMagic,
        blockWithText (good, 0),
        blockWithText (good, 0x80000010u),
        cut,
    };

    // Messages left from the setup are delivered here so they cannot show up in the loop's log.
    MessageLog::deliver();

    for (const auto& block : cases)
    {
        log.messages.clear();
        restore (*p, block);
        MessageLog::deliver();
        EXPECT_FLOAT_EQ (parameter (*p, "sld_Volume").getValue(), 0.6f) << block.getSize();
        EXPECT_FALSE (log.messages.contains ("ProgramChanged")) << block.getSize();
    }

    // A length field beyond the block is read up to its end; complete text still restores.
    restore (*p, blockWithText (good, 100000));
    EXPECT_FLOAT_EQ (parameter (*p, "sld_Volume").getValue(), 0.1f);

    // A document without a program changes nothing but still announces a program change.
    log.messages.clear();
    // Twelve bytes cover "<Glockwave/>" exactly.
    restore (*p, blockWithText ("<Glockwave/>", 12));
    MessageLog::deliver();
    EXPECT_FLOAT_EQ (parameter (*p, "sld_Volume").getValue(), 0.1f);
    EXPECT_TRUE (log.messages.contains ("ProgramChanged"));

    p->removeActionListener (&log);
}

// Both deliverables write the same document: a plug-in state restores in the standalone
// program and back.
TEST_F (ProcessorTest, StateCrossesBetweenDeliverables)
{
    // setTypeOfNextNewPlugin sets the wrapper type for the next processor created. It is reset to
    // undefined so processors created later are not affected.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto plugin = makeProcessor();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    auto standalone = makeProcessor();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    parameter (*plugin, "sld_MetallicHit").setValueNotifyingHost (0.125f);
    parameter (*plugin, "btn_DecayMode").setValueNotifyingHost (1.0f);
    restore (*standalone, stateOf (*plugin));
    // Blocks are compared byte for byte, so both wrapper types write the same document for the
    // same values.
    EXPECT_EQ (stateOf (*standalone), stateOf (*plugin));

    parameter (*standalone, "sld_ShortDecay").setValueNotifyingHost (0.75f);
    restore (*plugin, stateOf (*standalone));
    EXPECT_EQ (stateOf (*plugin), stateOf (*standalone));
    EXPECT_FLOAT_EQ (parameter (*plugin, "sld_ShortDecay").getValue(), 0.75f);
}

// On a first start with no data folder, the processor creates the folder and both files in it, and
// uses the default MIDI channel and a 440 Hz pitch.
TEST_F (ProcessorTest, FirstStartCreatesTheGlobalSettingsFile)
{
    ASSERT_FALSE (dataFolder().exists());
    auto p = std::make_unique<PluginProjectAudioProcessor>();

    EXPECT_TRUE (dataFolder().getChildFile ("Glockwave.globals").existsAsFile());
    EXPECT_TRUE (dataFolder().getChildFile ("Glockwave.programs").existsAsFile());
    // The data folder path is reported with a trailing slash.
    EXPECT_EQ (p->getDataFolder(), dataFolder().getFullPathName() + "/");
    EXPECT_EQ (p->getMidiChannel(), 17);
    EXPECT_EQ (p->getConcertPitch(), 440.0f);
}

// Steps 1 to 21 map to 430 to 450 Hz, one hertz per step, so step 11 is 440. Values below 1 or not
// numeric give 430, values above 21 give 450, and " 12x" reads as step 12, which is 441.
TEST_F (ProcessorTest, TuningSteps)
{
    const struct
    {
        const char* step;
        float hz;
    } cases[] = { { "1", 430 }, { "11", 440 }, { "21", 450 }, { "0", 430 }, { "-5", 430 }, { "30", 450 }, { "abc", 430 }, { " 12x", 441 } };

    auto p = makeProcessor();

    for (const auto& c : cases)
    {
        p->setGlobalSetting ("GlobalTuning", c.step);
        EXPECT_EQ (p->getConcertPitch(), c.hz) << c.step;
    }

    // Retunes the model at once, long before the file is saved.
    p->setGlobalSetting ("GlobalTuning", "12");
    // MIDI note 69 sounds at the concert pitch, so after the flush the model already plays step 12
    // as 441 Hz.
    flush (*p);
    EXPECT_EQ (p->getModel()->getNoteFrequency (69), 441.0f);
}

TEST_F (ProcessorTest, GlobalSettingsAreSharedByLaterInstances)
{
    {
        auto first = makeProcessor();
        first->setGlobalSetting ("MidiChannel", "3");
        // An empty value reads back as the caller's default, so the next instance falls back to
        // 440 Hz.
        first->setGlobalSetting ("GlobalTuning", "");
        EXPECT_EQ (first->getGlobalSetting ("GlobalTuning", "11"), "11");
    }

    auto second = makeProcessor();
    EXPECT_EQ (second->getMidiChannel(), 3);
    EXPECT_EQ (second->getConcertPitch(), 440.0f);
    EXPECT_EQ (second->getModel()->getNoteFrequency (69), 440.0f);

    // The file is in the PROPERTIES/VALUE form, with the value in the val attribute.
    const auto xml = juce::XmlDocument::parse (dataFolder().getChildFile ("Glockwave.globals"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    EXPECT_EQ (xml->getChildByAttribute ("name", "MidiChannel")->getStringAttribute ("val"), "3");
}

// Whatever a given ".globals" file holds, the settings page's change is saved into it and
// read by the next instance, and what the program does not own is kept.
TEST_F (ProcessorTest, GivenGlobalSettingsFilesTakeAChange)
{
    const auto globals = dataFolder().getChildFile ("Glockwave.globals");

    // Each given file holds tuning step 12, so both instances must read 441 Hz.
    for (const auto& c : givenSettingsFilesAtTheCap ("GlobalTuning", "12"))
    {
        SCOPED_TRACE (c.what);
        dataFolder().deleteRecursively();
        ASSERT_TRUE (dataFolder().createDirectory());
        ASSERT_TRUE (globals.replaceWithData (c.bytes.data(), c.bytes.size()));
        const auto given = readPropertiesFile (globals, false);
        // More than one key is required, so that keeping the keys the program does not own is
        // actually tested.
        ASSERT_GT (given.size(), 1);

        {
            auto p = makeProcessor();
            EXPECT_EQ (p->getConcertPitch(), 441.0f);
            p->setGlobalSetting ("MidiChannel", "5");
        }

        auto next = makeProcessor();
        EXPECT_EQ (next->getMidiChannel(), 5);
        EXPECT_EQ (next->getConcertPitch(), 441.0f);
        // No ".unreadable" copy means the given file was accepted, not set aside.
        EXPECT_TRUE (dataFolder().findChildFiles (juce::File::findFiles, false, "*.unreadable*").isEmpty());

        auto expected = given;
        expected.set ("MidiChannel", "5");
        // The saved file must equal the given keys with only MidiChannel changed.
        EXPECT_TRUE (readPropertiesFile (globals, false) == expected);
    }
}

namespace
{
// A settings file written by another version, another tool or a hand edit, and what its one
// foreign value "x" reads as.
struct ForeignValue
{
    // Label used in SCOPED_TRACE.
    const char* what;
    // The raw VALUE element placed inside PROPERTIES.
    std::string value;
    // The text getGlobalSetting or getValue returns for key "x".
    juce::String readAs;
    // Whether a save keeps it in the form of an element (it reads back as the same text).
    bool writtenAsElement;
};

std::vector<ForeignValue> foreignValues()
{
    // Eight copies of a short element with text, used to make the escaped attribute form longer
    // than the element form.
    const auto inlineElements = repeated ("t<b/>", 8);
    const auto inlineElementsEscaped = repeated ("t&lt;b/&gt;", 8);

    return {
        { "text before an element with children", R"(<VALUE name="x"><w>t<a><c/></a></w></VALUE>)", "<w>t<a><c/></a></w>", true },
        { "text as an attribute that is shorter as that element",
          R"(<VALUE name="x" val="&lt;w&gt;)" + inlineElementsEscaped + R"(t&lt;a&gt;&lt;c/&gt;&lt;/a&gt;&lt;/w&gt;"/>)",
          "<w>" + inlineElements + "t<a><c/></a></w>", true },
        { "text and elements mixed and nested, indented",
          "<VALUE name=\"x\">\r\n  <r k=\"v\">a<s>b<t>c<u/>d</t>e<v>\r\n    <w/>f</v></s>g<x y=\"1\">h<z/></x>\r\n  </r>\r\n</VALUE>",
          R"(<r k="v">a<s>b<t>c<u/>d</t>e<v><w/>f</v></s>g<x y="1">h<z/></x></r>)", true },
        { "text before the elements of a value", "<VALUE name=\"x\">lead<e>t<f><g/></f></e></VALUE>", "lead", false },
        { "CR and CRLF in an attribute", R"(<VALUE name="x" val="a&#13;b&#13;&#10;c&#10;d"/>)", "a\rb\r\nc\nd", false },
        { "CR and CRLF in an element's text", R"(<VALUE name="x"><a>1&#13;2&#13;&#10;3<b/></a></VALUE>)", "<a>1\r2\r\n3<b/></a>", false },
        { "CR and CRLF in an element's attribute", R"(<VALUE name="x"><a b="1&#13;2&#13;&#10;3"><c/></a></VALUE>)",
          R"(<a b="1&#13;2&#13;&#10;3"><c/></a>)", true },
        { "CRLF written into an element's text", "<VALUE name=\"x\"><a>1\r\n2<b/></a></VALUE>", "<a>1\n2<b/></a>", true },
        { "a CR in text as an attribute that is shorter as an element",
          R"(<VALUE name="x" val="&lt;a&gt;1&#13;2)" + inlineElementsEscaped + R"(&lt;/a&gt;"/>)", "<a>1\r2" + inlineElements + "</a>", false },
    };
}

// The standalone program's settings file in the folder, as the program opens it.
std::unique_ptr<OrbStandalone::StandaloneSettingsFile> openStandaloneSettings (const juce::File& folder)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Glockwave";
    options.filenameSuffix = ".settings";
    options.folderName = folder.getFullPathName();
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return std::make_unique<OrbStandalone::StandaloneSettingsFile> (options, OrbStandalone::StandaloneFilterWindow::getSettingsRooms());
}

// True only when the file parses and the entry named key holds a child element rather than only a
// val attribute.
bool isWrittenAsElement (const juce::File& file, const juce::String& key)
{
    const auto doc = juce::parseXML (file);
    const auto* line = doc != nullptr ? doc->getChildByAttribute ("name", key) : nullptr;
    return line != nullptr && line->getFirstChildElement() != nullptr;
}
} // namespace

// Whatever XML a settings value holds, in ".globals" or the standalone program's ".settings":
// two instances one after the other, the second after the first one's saves, read every key
// the program owns as it was set and every other value as the text it read as at first.
TEST_F (ProcessorTest, SettingsValuesOfAnyXmlReadBackAsTheyRead)
{
    const auto globals = dataFolder().getChildFile ("Glockwave.globals");
    const auto settings = dataFolder().getChildFile ("Glockwave.settings");

    juce::StringPairArray ownedGlobals;
    ownedGlobals.set ("MidiChannel", "5");
    ownedGlobals.set ("GlobalTuning", "12");

    juce::StringPairArray ownedSettings;
    ownedSettings.set ("audioSetup", R"(<DEVICESETUP deviceType="Fake" audioOutputDeviceName="Stereo Out"><MIDIINPUT name="Keys" identifier="hw:1"/></DEVICESETUP>)");
    ownedSettings.set ("shouldMuteInput", "0");
    ownedSettings.set ("filterState", "12.8CiLHCV6PXAoA");
    ownedSettings.set ("WindowBounds", "10 20 1024 512");

    // Each case runs against both files, each starting from an emptied data folder.
    for (const auto& c : foreignValues())
    {
        SCOPED_TRACE (c.what);
        const auto bytes = "<PROPERTIES>" + c.value + "</PROPERTIES>";

        {
            SCOPED_TRACE ("Glockwave.globals");
            dataFolder().deleteRecursively();
            ASSERT_TRUE (dataFolder().createDirectory());
            ASSERT_TRUE (globals.replaceWithData (bytes.data(), bytes.size()));

            {
                auto first = makeProcessor();
                // The first instance reads the foreign value before any save. It then sets every
                // owned key, and its save happens when it goes out of scope.
                EXPECT_EQ (first->getGlobalSetting ("x", {}), c.readAs);

                for (const auto& key : ownedGlobals.getAllKeys())
                    first->setGlobalSetting (key, ownedGlobals[key]);
            }

            auto second = makeProcessor();
            EXPECT_EQ (second->getGlobalSetting ("x", {}), c.readAs);
            EXPECT_EQ (second->getMidiChannel(), 5);
            EXPECT_EQ (second->getConcertPitch(), 441.0f);

            auto expected = ownedGlobals;
            expected.set ("x", c.readAs);
            // The file must then hold exactly the owned keys plus "x" as it first read.
            EXPECT_TRUE (readPropertiesFile (globals, false) == expected);
            EXPECT_EQ (isWrittenAsElement (globals, "x"), c.writtenAsElement);
        }

        {
            SCOPED_TRACE ("Glockwave.settings");
            dataFolder().deleteRecursively();
            ASSERT_TRUE (dataFolder().createDirectory());
            ASSERT_TRUE (settings.replaceWithData (bytes.data(), bytes.size()));

            {
                // The same check for the standalone settings file, opened as the program opens it.
                auto first = openStandaloneSettings (dataFolder());
                EXPECT_EQ (first->getValue ("x"), c.readAs);

                for (const auto& key : ownedSettings.getAllKeys())
                    first->setValue (key, ownedSettings[key]);
            }

            auto expected = ownedSettings;
            expected.set ("x", c.readAs);
            EXPECT_TRUE (openStandaloneSettings (dataFolder())->getAllProperties() == expected);
            EXPECT_EQ (isWrittenAsElement (settings, "x"), c.writtenAsElement);
            // The device setup is always kept as an element.
            EXPECT_TRUE (isWrittenAsElement (settings, "audioSetup"));
        }

        // Neither file may have been set aside as unreadable.
        EXPECT_TRUE (dataFolder().findChildFiles (juce::File::findFiles, false, "*.unreadable*").isEmpty());
    }
}

// A file larger than a given one is one that the program wrote; one that it could not write
// again is kept aside, and the defaults apply.
TEST_F (ProcessorTest, ALargerGlobalSettingsFileThatCouldNotBeWrittenAgainIsKeptAside)
{
    const auto globals = dataFolder().getChildFile ("Glockwave.globals");
    ASSERT_TRUE (dataFolder().createDirectory());
    // A single-quoted attribute holding 128 × 1024 double-quote characters. The instance must use
    // the default channel 17 and move the file, byte for byte, to "Glockwave.globals.unreadable".
    const auto bytes = "<PROPERTIES><VALUE name=\"MidiChannel\" val=\"3\"/><VALUE name='x' val='" + repeated ("\"", 128 * 1024) + "'/></PROPERTIES>";
    ASSERT_TRUE (globals.replaceWithData (bytes.data(), bytes.size()));

    auto p = makeProcessor();
    EXPECT_EQ (p->getMidiChannel(), 17);
    EXPECT_EQ (contentsOf (dataFolder().getChildFile ("Glockwave.globals.unreadable")), bytesOf (bytes));
}

// A settings save on a full disk leaves the file as it was, never a cut-off one.
TEST_F (ProcessorTest, GlobalSettingsSurviveASaveOnAFullDisk)
{
    // The temporary processor saves channel 3 when it is destroyed at the end of this statement.
    makeProcessor()->setGlobalSetting ("MidiChannel", "3");
    const auto globals = dataFolder().getChildFile ("Glockwave.globals");
    const auto before = globals.loadFileAsString();
    ASSERT_TRUE (before.contains ("MidiChannel"));

    auto p = makeProcessor();
    p->setGlobalSetting ("MidiChannel", "5");
    {
        const ScopedFullDisk fullDisk;
        // The reset happens while the disk is full, so the save of channel 5 fails.
        p.reset(); // saves the changed setting
    }

    EXPECT_EQ (globals.loadFileAsString(), before);
    EXPECT_EQ (makeProcessor()->getMidiChannel(), 3);
}

// Completeness is read from the parsed document: other well-formed endings restore, and a
// text cut anywhere, inside a non-ASCII name too, changes nothing.
TEST_F (ProcessorTest, StateEndingsAndCuts)
{
    auto p = makeProcessor();
    {
        const juce::ScopedLock lock (p->getProgramLock());
        // The program name holds non-ASCII characters, so cuts can fall inside a multi-byte
        // character.
        p->getProgramManager().setProgramAttribute (0, "Name", juce::String::fromUTF8 ("Vibr\xC3\xA1" "fon \xE2\x98\x83"));
    }

    const auto full = stateText (0, 0.1f);
    ASSERT_TRUE (full.endsWith ("</Glockwave>"));

    for (const juce::String ending : { "</Glockwave >", "</Glockwave><!-- kept by hand -->", "</Glockwave>\r\n\t " })
    {
        parameter (*p, "sld_Volume").setValueNotifyingHost (0.6f);
        // Twelve characters are dropped, which removes "</Glockwave>" before a different
        // well-formed ending is added.
        const auto text = full.dropLastCharacters (12) + ending;
        restore (*p, blockWithText (text, (juce::uint32) text.getNumBytesAsUTF8()));
        EXPECT_FLOAT_EQ (parameter (*p, "sld_Volume").getValue(), 0.1f) << ending;
    }

    parameter (*p, "sld_Volume").setValueNotifyingHost (0.3f);
    const auto block = stateOf (*p);
    // The written text starts after the eight header and length bytes, decoded as UTF-8.
    const juce::String written (juce::CharPointer_UTF8 (static_cast<const char*> (block.getData()) + 8));

    // JUCE writes the name with character references; other writers put the UTF-8 bytes.
    ASSERT_TRUE (written.contains ("Vibr&#225;fon &#9731;"));
    // The same document with the name as raw UTF-8 bytes.
    const auto withUtf8Name = written.replace ("Vibr&#225;fon &#9731;", juce::String::fromUTF8 ("Vibr\xC3\xA1" "fon \xE2\x98\x83"));

    parameter (*p, "sld_Volume").setValueNotifyingHost (0.6f);
    MessageLog log;
    p->addActionListener (&log);
    MessageLog::deliver();
    log.messages.clear();

    for (const auto& text : { written, withUtf8Name })
    {
        // Every prefix from 1 byte up to one short of the full text is tried as the length field.
        // ASSERT stops at the first prefix that changes the volume.
        for (int length = 1; length < (int) text.getNumBytesAsUTF8(); ++length)
        {
            restore (*p, blockWithText (text, (juce::uint32) length));
            ASSERT_FLOAT_EQ (parameter (*p, "sld_Volume").getValue(), 0.6f) << length << " bytes of " << text;
        }
    }

    MessageLog::deliver();
    // No prefix may announce a program change.
    EXPECT_FALSE (log.messages.contains ("ProgramChanged"));

    for (const auto& text : { written, withUtf8Name })
    {
        parameter (*p, "sld_Volume").setValueNotifyingHost (0.6f);
        // With the full length, both forms restore the saved volume of 0.3.
        restore (*p, blockWithText (text, (juce::uint32) text.getNumBytesAsUTF8()));
        EXPECT_FLOAT_EQ (parameter (*p, "sld_Volume").getValue(), 0.3f) << text;
    }

    p->removeActionListener (&log);
}
