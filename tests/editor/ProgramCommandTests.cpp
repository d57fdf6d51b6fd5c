/*
 * Tests the editor's program commands: stepping and choosing programs, the save prompt, delete,
 * factory restore, Initialise, and the error dialogs shown when a file cannot be written. Each
 * test starts from a bank filled with three programs and drives the editor through
 * handleUiCommand. The fixture's helpers save under a name, answer the one reused dialog, or
 * capture the interface once its fades end. After each command the tests call MessageLog::deliver
 * before checking, so that queued updates reach the combo and the dialog first.
 */
#include "EditorTestSupport.h"
#include "ReviewPictures.h"
#include "ScopedFullDisk.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
class ProgramCommands : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Later checks rely on this three-program bank: index 0 is "Glock Wave", and indices 1 and
        // 2 are "Program 2" and "Program 3".
        fillBank (3);

        // Where the program commands are.
        editor->handleUiCommand ({}, "btn_Settings", 0.0);
        editor->handleUiCommand ({}, "btn_WindowsShowParameters", 0.0);
    }

    // Every question and error shows in the same dialog object, so tests read its current title
    // and message to tell which one is up.
    ProgramManager& bank() const { return processor->getProgramManager(); }
    int numPrograms() const { return bank().getNumPrograms(); }
    OrbDialogWindow& dialog() const { return editor->getDialog(); }

    // Opens the save prompt and commits the name, as Return in its field does.
    void saveAs (const juce::String& name, bool diskFull = false)
    {
        // Each call reopens the prompt, so every case starts from a fresh prompt filled with the
        // current program's name.
        editor->handleUiCommand ({}, "btn_Write", 0.0);
        auto* entry = editor->getTextEntry();
        ASSERT_NE (entry, nullptr);
        entry->getTextField().setText (name, false);

        {
            // The full disk lasts only while the commit runs, so only the save fails; the test's
            // later reads of the programs file happen after it ends.
            const auto fullDisk = diskFull ? std::make_unique<ScopedFullDisk>() : nullptr;
            entry->commitAndClose();
        }

        MessageLog::deliver();
    }

    void answer (bool ok)
    {
        // Fails at once if no question is open; Return answers OK and Escape answers Cancel.
        ASSERT_TRUE (dialog().isVisible());
        dialog().keyPressed (juce::KeyPress (ok ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey), nullptr);
        MessageLog::deliver();
    }

    // The interface once the fades of the dialog and the prompt have ended.
    juce::Image pictureAfterFades()
    {
        // Waits until the dialog is fully opaque and the prompt is absent, hidden or fully opaque,
        // so the review pictures never catch a fade halfway.
        WidgetTest::pumpMessagesUntil ([this] {
            auto* entry = editor->getTextEntry();
            return dialog().getAlpha() == 1.0f && (entry == nullptr || ! entry->isVisible() || entry->getAlpha() == 1.0f);
        });
        MessageLog::deliver();
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    }
};
} // namespace

TEST_F (ProgramCommands, ArrowsAndTheListChooseWithinTheBank)
{
    // Each step gives a command, its value and the expected zero-based current program. Prev at 0
    // stays at 0, and a third Next stays at 2. Combo values are one-based, so 3.0 picks index 2.
    const struct
    {
        const char* id;
        double value;
        int current;
    } steps[] = {
        { "btn_Prev", 0.0, 0 },
        { "btn_Next", 0.0, 1 },
        { "btn_Next", 0.0, 2 },
        { "btn_Next", 0.0, 2 },
        { "btn_Prev", 0.0, 1 },
        { "cmb_SelectProgram", 3.0, 2 },
        { "cmb_SelectProgram", 1.0, 0 },
    };

    for (const auto& step : steps)
    {
        editor->handleUiCommand ({}, step.id, step.value);
        MessageLog::deliver();
        // The combo's selected id is always the current index plus one.
        EXPECT_EQ (processor->getCurrentProgram(), step.current) << step.id;
        EXPECT_EQ (editor->getProgramCombo()->selectedId, step.current + 1) << step.id;
    }
}

// A MIDI program change the message thread has not announced yet: the save prompt offers
// the program that plays, so its own name keeps its own values.
TEST_F (ProgramCommands, SavePromptOffersTheProgramThatPlays)
{
    // Processing on another thread and joining it changes the program without the message thread
    // hearing of it, so the combo still shows the old name.
    std::thread ([&] { process (*processor, juce::MidiMessage::programChange (1, 2)); }).join();
    ASSERT_EQ (editor->getProgramCombo()->getText(), "Glock Wave") << "not shown yet";

    editor->handleUiCommand ({}, "btn_Write", 0.0);
    auto* entry = editor->getTextEntry();
    ASSERT_NE (entry, nullptr);
    // The prompt takes the program that is playing, index 2, and opening it also brings the combo
    // up to date.
    EXPECT_EQ (entry->getTextField().getText(), "Program 3");
    EXPECT_EQ (editor->getProgramCombo()->getText(), "Program 3");
}

TEST_F (ProgramCommands, SavePromptAppendsANewNameOverwritesTheSameAndIgnoresAnEmptyOne)
{
    editor->handleUiCommand ({}, "btn_Next", 0.0);
    MessageLog::deliver();
    editor->handleUiCommand ({}, "btn_Write", 0.0);

    auto* entry = editor->getTextEntry();
    ASSERT_NE (entry, nullptr);
    // The prompt covers the whole interface, not just an area near the Write button.
    EXPECT_EQ (entry->getParentComponent(), &ui());
    EXPECT_EQ (entry->getBounds(), ui().getLocalBounds());
    EXPECT_EQ (entry->getPromptLabel().getText(), "Save Program as:");
    EXPECT_EQ (entry->getTextField().getText(), "Program 2") << "the current program's name";
    EXPECT_EQ (entry->getHintLabel().getText(), "Keep the same name to overwrite the current Program. Type a different name to create a new Program.");
    EXPECT_EQ (entry->getTextField().getWidth(), 480);
    EXPECT_TRUE (writeReviewPicture ("editor-window/save-prompt", pictureAfterFades()));

    // The field takes at most 32 characters.
    entry->getTextField().setText ({}, false);
    // Of the 40 characters inserted, the field keeps only 32.
    entry->getTextField().insertTextAtCaret (juce::String::repeatedString ("x", 40));
    EXPECT_EQ (entry->getTextField().getText().length(), 32);
    entry->showEditor (false, {}, {}, 200, 36);

    struct Case
    {
        juce::String name;
        int programs;
        int current;
    };

    // Traced from index 1 with three programs: an empty name changes nothing. "My Vibes" is
    // appended as index 3. Saving "My Vibes" again overwrites that program. "Glock Wave" matches
    // program 0, so it overwrites index 0 and selects it, even though program 3 was current.
    const Case cases[] = {
        { "", 3, 1 },
        { "My Vibes", 4, 3 },
        { "My Vibes", 4, 3 },
        { "Glock Wave", 4, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Setting the volume before each save lets the loop below prove that the stored program
        // took the playing values.
        parameter (*processor, "sld_Volume").setValueNotifyingHost (0.3f);
        saveAs (c.name);

        EXPECT_EQ (numPrograms(), c.programs);
        EXPECT_EQ (processor->getCurrentProgram(), c.current);
        EXPECT_EQ (editor->getProgramCombo()->getRows().size(), c.programs);
        EXPECT_EQ (editor->getProgramCombo()->getText(), bank().getProgramName (c.current));
        EXPECT_FALSE (dialog().isVisible());

        if (c.name.isNotEmpty())
        {
            EXPECT_EQ (bank().getProgramName (c.current), c.name);
            for (const auto& value : bank().getProgram (c.current).values)
            {
                if (value.id == "sld_Volume")
                {
                    EXPECT_FLOAT_EQ (value.value, 0.3f) << "saved with the values that play";
                }
            }
        }
    }
}

TEST_F (ProgramCommands, AProgramsFileThatCannotBeWrittenShowsTheErrorAndKeepsTheProgram)
{
    // Read before the failed save, so the test can prove the file was left untouched.
    const auto before = bank().getFile().loadFileAsString();

    saveAs ("Lost", true);

    EXPECT_EQ (numPrograms(), 3);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (bank().getFile().loadFileAsString(), before);

    ASSERT_TRUE (dialog().isVisible());
    EXPECT_TRUE (dialog().isCurrentlyModal());
    EXPECT_EQ (dialog().getTitle(), "ERROR!");
    EXPECT_EQ (dialog().getMessage(), "There was an error trying to save the Program Bank file.");
    EXPECT_EQ (dialog().getPanelColour(), juce::Colour (0xfac02020));
    EXPECT_FALSE (dialog().getCancelButton().isVisible());

    // Drawn a quarter larger, in the middle of the interface.
    const auto drawn = ui().getLocalArea (&dialog(), dialog().getLocalBounds().toFloat());
    EXPECT_EQ (drawn.getWidth(), 500.0f);
    EXPECT_EQ (drawn.getHeight(), 250.0f);
    EXPECT_NEAR (drawn.getCentreX(), 512.0f, 1.0f);
    EXPECT_NEAR (drawn.getCentreY(), 256.0f, 1.0f);

    EXPECT_TRUE (writeReviewPicture ("editor-window/save-error", pictureAfterFades()));
    // An error has no Cancel button; Return dismisses it.
    answer (true);
    EXPECT_FALSE (dialog().isVisible());
}

TEST_F (ProgramCommands, DeleteAndRestoreAskFirstAndCancelKeepsEverything)
{
    // Value 2.0 selects index 1, "Program 2", which the delete below removes.
    editor->handleUiCommand ({}, "cmb_SelectProgram", 2.0);
    MessageLog::deliver();

    // Delete, answered with Cancel, then with OK.
    editor->handleUiCommand ({}, "cmb_FileMenu", 2.0);
    // Menu item 2 asks to delete; item 3, used later, asks to restore the factory bank.
    EXPECT_EQ (dialog().getTitle(), "DELETE PROGRAM?");
    EXPECT_EQ (dialog().getMessage(), "Are you sure you want to delete the selected Program?");
    EXPECT_TRUE (dialog().getCancelButton().isVisible());
    EXPECT_TRUE (writeReviewPicture ("editor-window/delete-question", pictureAfterFades()));

    const auto before = bank().getFile().loadFileAsString();
    answer (false);
    EXPECT_EQ (numPrograms(), 3);
    EXPECT_EQ (bank().getFile().loadFileAsString(), before);
    EXPECT_EQ (bank().getProgramName (1), "Program 2");

    editor->handleUiCommand ({}, "cmb_FileMenu", 2.0);
    answer (true);
    EXPECT_EQ (numPrograms(), 2);
    // With index 1 deleted, the former "Program 3" moves down to index 1.
    EXPECT_EQ (bank().getProgramName (1), "Program 3");
    EXPECT_EQ (editor->getProgramCombo()->getRows().size(), 2);

    // Restore, answered with Cancel, then with OK: the factory bank, on its first program.
    editor->handleUiCommand ({}, "cmb_SelectProgram", 2.0);
    editor->handleUiCommand ({}, "cmb_FileMenu", 3.0);
    EXPECT_EQ (dialog().getTitle(), "RESTORE FACTORY BANK?");
    EXPECT_EQ (dialog().getMessage(), "Do you wish to delete all current Programs and restore the Factory Bank?");
    answer (false);
    EXPECT_EQ (numPrograms(), 2);

    editor->handleUiCommand ({}, "cmb_FileMenu", 3.0);
    answer (true);
    // The restored factory bank holds a single program and selects it.
    EXPECT_EQ (numPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (editor->getProgramCombo()->getText(), "Glock Wave");
    EXPECT_EQ (editor->getProgramCombo()->selectedId, 1);

    // "CloseDialog" closes a question without answering it.
    editor->handleUiCommand ({}, "cmb_FileMenu", 2.0);
    // Closing differs from Cancel only in how the dialog goes away; the program count below shows
    // that nothing was deleted.
    editor->actionListenerCallback ("CloseDialog");
    MessageLog::deliver();
    EXPECT_FALSE (dialog().isCurrentlyModal());
    EXPECT_EQ (numPrograms(), 1);
}

// A settings save that fails while a question is open waits for the question: the question
// stays and keeps its answer, and the settings error shows once it is answered or closed.
TEST_F (ProgramCommands, ASettingsErrorWaitsForTheOpenQuestion)
{
    // Replacing the settings file with a folder makes every later settings save fail.
    const auto globals = dataFolder().getChildFile ("Glockwave.globals");
    ASSERT_TRUE (globals.deleteFile());
    ASSERT_TRUE (globals.createDirectory());

    enum class Answer { ok, cancel, closed };

    const struct
    {
        double menuItem;
        const char* question;
        Answer answer;
        int programsAfter;
    } cases[] = {
        { 2.0, "DELETE PROGRAM?", Answer::ok, 2 },
        { 3.0, "RESTORE FACTORY BANK?", Answer::cancel, 2 },
        { 3.0, "RESTORE FACTORY BANK?", Answer::ok, 1 },
        { 2.0, "DELETE PROGRAM?", Answer::closed, 1 },
    };

    // Pre-incremented before each use, so each case sets a new channel (3, 4, 5, 6) and so
    // triggers a fresh save.
    double channel = 2.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.question);
        editor->handleUiCommand ({}, "cmb_FileMenu", c.menuItem);
        ASSERT_EQ (dialog().getTitle(), c.question);

        // The global settings save 3 s after the change, and fail.
        editor->handleUiCommand ({}, "cmb_MidiChannel", ++channel);
        // The extra 100 ms lets the 3 s save timer fire inside the window.
        ASSERT_TRUE (MessageLoop::runTimersDueWithin (3100));

        // The failed save must not replace the question or take away its Cancel button.
        EXPECT_EQ (dialog().getTitle(), c.question);
        EXPECT_TRUE (dialog().isCurrentlyModal());
        EXPECT_TRUE (dialog().getCancelButton().isVisible());

        if (c.answer == Answer::closed)
        {
            editor->actionListenerCallback ("CloseDialog");
            MessageLog::deliver();
        }
        else
        {
            answer (c.answer == Answer::ok);
        }

        // Traced from 3 programs: delete with OK leaves 2, Cancel on restore keeps 2, restore with
        // OK leaves 1, and closing the delete question keeps 1.
        EXPECT_EQ (numPrograms(), c.programsAfter);
        ASSERT_TRUE (dialog().isVisible());
        EXPECT_TRUE (dialog().isCurrentlyModal());
        EXPECT_EQ (dialog().getTitle(), "ERROR!");
        EXPECT_EQ (dialog().getMessage(), "There was an error trying to save the settings file.");
        EXPECT_FALSE (dialog().getCancelButton().isVisible());

        answer (true);
        EXPECT_FALSE (dialog().isVisible());
    }
}

TEST_F (ProgramCommands, InitialiseSetsEveryParameterToItsDefault)
{
    // Every parameter moves away from its default: a default above 0.5 gets 0.1, and any other
    // default gets 0.9.
    for (auto* p : processor->getParameters())
        p->setValueNotifyingHost (p->getDefaultValue() > 0.5f ? 0.1f : 0.9f);

    // Menu item 1 is Initialise; the parameters are checked before any messages are delivered.
    editor->handleUiCommand ({}, "cmb_FileMenu", 1.0);

    for (auto* p : processor->getParameters())
        EXPECT_FLOAT_EQ (p->getValue(), p->getDefaultValue()) << p->getName (64);

    MessageLog::deliver();
    // The slider shows the reset value only after the messages are delivered.
    EXPECT_FLOAT_EQ ((float) dynamic_cast<juce::Slider&> (*find ("sld_Harmonic9", "SETTINGS")).getValue(), 0.5f);
}
