// What the editor does when a control reports: the commands, the program prompts and
// questions, and the controls that follow the program bank, the global settings and the
// parameter values. Building the editor is in PluginProjectAudioProcessorEditor.cpp.

#include "PluginProjectAudioProcessorEditor.h"

#include "OrbHtmlTextEdit.h"
#include "PluginProjectAudioProcessor.h"

#include <cmath>
#include <cstdio>

namespace
{
const juce::String saveErrorMessage { "There was an error trying to save the Program Bank file." };

// Formats one double through a printf-style format that must take exactly one double; snprintf
// cuts any output past 63 characters and always ends it with a zero.
juce::String printed (const char* format, double value)
{
    char text[64];
    std::snprintf (text, sizeof (text), format, value);
    return text;
}
} // namespace

void PluginProjectAudioProcessorEditor::handleUiCommand (const juce::String&, const juce::String& id, double value)
{
    // The first row whose test matches decides.
    if (id == "btn_Settings")
    {
        pluginUI->selectTab ("SETTINGS");
    }
    else if (id == "btn_OpenDeviceSettings")
    {
        pluginUI->selectTab ("DEVICE SETTINGS");
    }
    else if (id == "btn_Settings_close" || id == "btn_CloseAudioMidiSettingsPanel")
    {
        pluginUI->tabs->setCurrentTabIndex (0);
    }
    else if (id.startsWith ("btn_Help"))
    {
        auto* view = helpHistory.view;

        // The suffix tests run in this order, and a btn_Help id with none of these suffixes opens
        // the HELP tab; with no help page view, search and next do nothing.
        if (id.endsWith ("close"))
            pluginUI->selectTab ("MAIN");
        else if (id.endsWith ("search"))
            showSearchPrompt();
        else if (id.endsWith ("next"))
        {
            if (view != nullptr)
                view->findText (view->getLastSearchText(), true);
        }
        else if (id.endsWith ("back"))
            helpHistory.goBack();
        else
            pluginUI->selectTab ("HELP");
    }
    else if (id == "cmb_GlobalTuning")
    {
        // The combo's value is truncated to an integer and stored as text;
        // updateGlobalSettingsControls parses it back into the combo.
        processor.setGlobalSetting ("GlobalTuning", juce::String ((int) value));
    }
    else if (id == "cmb_MidiChannel")
    {
        processor.setGlobalSetting ("MidiChannel", juce::String ((int) value));
    }
    else if (id == "btn_Prev")
    {
        // Stepping stops at the first and last program of the bank rather than wrapping.
        if (const auto previous = processor.getCurrentProgram() - 1; previous >= 0)
            processor.setCurrentProgram (previous);
    }
    else if (id == "btn_Next")
    {
        if (const auto next = processor.getCurrentProgram() + 1; next < processor.getProgramManager().getNumPrograms())
            processor.setCurrentProgram (next);
    }
    else if (id == "btn_Write")
    {
        showSavePrompt();
    }
    else if (id == "cmb_SelectProgram")
    {
        // Item IDs count from 1 and programs from 0, so item 3 selects program 2.
        processor.setCurrentProgram ((int) value - 1);
    }
    else if (id == "cmb_FileMenu")
    {
        // The menu's item IDs pick the action; any other ID does nothing.
        switch ((int) value)
        {
            case 1:
            {
                // Every program-manager call in this file runs under the processor's program lock.
                const juce::ScopedLock lock (processor.getProgramLock());
                processor.getProgramManager().resetParametersToDefaults();
                break;
            }
            case 2: askToDeleteProgram(); break;
            case 3: askToRestoreFactoryBank(); break;
            case 10: pluginUI->selectTab ("HELP"); break;
            case 11: showAboutScreen(); break;
            default: break;
        }
    }
    else if (id == "btn_WindowsShowParameters")
    {
        hideCatalogue();
        setParameterPageVisible (true);
    }
    else if (const auto index = parameterIndexOf (id); index >= 0 && index < processor.getParameters().size())
    {
        // Combo boxes count their items from 1, parameters from 0.
        if (id.startsWith ("cmb"))
            value -= 1.0;

        // The control's value is mapped onto 0..1 by its row's range: with min 0 and max 10, a
        // value of 4 gives 0.4.
        const auto& row = parameterTable[(size_t) index];
        const float normalised = ((float) value - row.min) / (row.max - row.min);

        // The processor answers with "UpdateParameter=", which moves the other controls.
        setParameterFromControl (index, normalised);
        showValueBubble (id, value);
    }
}

// Hosts record a plug-in's own edits (touch and latch automation) only inside a gesture.
void PluginProjectAudioProcessorEditor::setParameterFromControl (int index, float normalised)
{
    // While handleUiGesture holds a gesture open for this parameter, the change joins it;
    // otherwise a single change gets a gesture of its own.
    auto* parameter = processor.getParameters()[index];

    if (openDrags[(size_t) index] > 0)
    {
        parameter->setValueNotifyingHost (normalised);
        return;
    }

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}

// Counts starts per parameter, so nested or repeated starts open one host gesture: two starts and
// two ends give one begin and one end. An end with nothing open is ignored, and unknown ids return
// at once.
void PluginProjectAudioProcessorEditor::handleUiGesture (const juce::String&, const juce::String& id, bool starting)
{
    const auto index = parameterIndexOf (id);

    if (index < 0 || index >= processor.getParameters().size())
        return;

    auto& drags = openDrags[(size_t) index];

    if (starting)
    {
        if (drags++ == 0)
            processor.getParameters()[index]->beginChangeGesture();
    }
    else if (drags > 0 && --drags == 0)
    {
        processor.getParameters()[index]->endChangeGesture();
    }
}

// A window closed during a drag leaves no gesture open at the host.
void PluginProjectAudioProcessorEditor::endOpenGestures()
{
    // Each parameter with an open count gets one endChangeGesture however many starts it counted,
    // and every count goes back to 0.
    for (size_t i = 0; i < openDrags.size(); ++i)
    {
        if (openDrags[i] > 0)
            processor.getParameters()[(int) i]->endChangeGesture();

        openDrags[i] = 0;
    }
}

MobileStyleTextEditor& PluginProjectAudioProcessorEditor::newTextEntry (int maxLength)
{
    // Assigning the new entry destroys any earlier one, so only one prompt exists at a time; it
    // covers the whole plug-in UI.
    textEntry = std::make_unique<MobileStyleTextEditor> (maxLength, juce::String());
    textEntry->setBounds (0, 0, pluginUI->getWidth(), pluginUI->getHeight());
    textEntry->setColour (juce::Label::backgroundColourId, juce::Colour (0xf02a2a2a));
    return *textEntry;
}

void PluginProjectAudioProcessorEditor::showSearchPrompt()
{
    auto* view = helpHistory.view;

    if (view == nullptr)
        return;

    // The prompt starts with the last search text, and committing searches for the typed text in
    // the same view.
    auto& entry = newTextEntry (0);
    entry.showEditor (true, "Search in this page: ", view->getLastSearchText(), 560, 36);
    entry.onCommit = [view] (const juce::String& text) { view->findText (text, true); };
    pluginUI->addChildComponent (entry);
}

void PluginProjectAudioProcessorEditor::showSavePrompt()
{
    // A MIDI program change may not be shown yet: the prompt offers the program that plays.
    showCurrentProgram();

    auto& entry = newTextEntry (32);
    entry.setHintText ("Keep the same name to overwrite the current Program. Type a different name to create a new Program.");
    entry.onCommit = [this] (const juce::String& name) { saveProgram (name); };
    // With no program combo the prompt starts empty.
    entry.showEditor (true, "Save Program as:", programCombo != nullptr ? programCombo->getText() : juce::String(), 480, 36);
    pluginUI->addChildComponent (entry);
}

void PluginProjectAudioProcessorEditor::saveProgram (const juce::String& name)
{
    // An empty name cancels the save.
    if (name.isEmpty())
        return;

    // saveProgram returns the saved program's index, or a negative number on failure. The lock
    // ends before refreshProgramList, which takes it again to copy the bank.
    int saved = -1;
    {
        const juce::ScopedLock lock (processor.getProgramLock());
        saved = processor.getProgramManager().saveProgram (name);
    }

    refreshProgramList();

    // The list is refreshed on either outcome; on success the saved program, new or overwritten,
    // becomes current.
    if (saved < 0)
        dialog->show (OrbDialogWindow::alertType, "ERROR!", saveErrorMessage, nullptr);
    else
        processor.setCurrentProgram (saved);
}

void PluginProjectAudioProcessorEditor::askToDeleteProgram()
{
    // The current program is deleted only if the question is answered OK.
    askQuestion ("DELETE PROGRAM?", "Are you sure you want to delete the selected Program?", [this] {
        {
            const juce::ScopedLock lock (processor.getProgramLock());
            processor.getProgramManager().deleteProgram (processor.getCurrentProgram());
        }

        refreshProgramList();
    });
}

void PluginProjectAudioProcessorEditor::askToRestoreFactoryBank()
{
    askQuestion ("RESTORE FACTORY BANK?", "Do you wish to delete all current Programs and restore the Factory Bank?", [this] {
        {
            const juce::ScopedLock lock (processor.getProgramLock());
            processor.getProgramManager().restoreFactoryBank();
        }

        refreshProgramList();
        // After the restore, the first program of the factory bank becomes current.
        processor.setCurrentProgram (0);
    });
}

// An alert that arrives meanwhile waits for the answer: the question stays, and so does its answer.
void PluginProjectAudioProcessorEditor::askQuestion (const juce::String& title, const juce::String& message, std::function<void()> onOk)
{
    questionOpen = true;

    dialog->show (OrbDialogWindow::questionType, title, message, [this, onOk = std::move (onOk)] (bool ok) {
        // The flag clears before onOk runs, so a settings error raised inside onOk shows at once,
        // and one that waited during the question shows after the answer, whether it was OK or
        // not.
        questionOpen = false;

        if (ok)
            onOk();

        showWaitingSettingsError();
    });
}

void PluginProjectAudioProcessorEditor::showSettingsError()
{
    // The flag keeps an error that arrives during a question; several errors while one waits end
    // in one alert.
    settingsErrorWaiting = true;
    showWaitingSettingsError();
}

void PluginProjectAudioProcessorEditor::showWaitingSettingsError()
{
    if (! settingsErrorWaiting || questionOpen)
        return;

    settingsErrorWaiting = false;
    dialog->show (OrbDialogWindow::alertType, "ERROR!", "There was an error trying to save the settings file.", nullptr);
}

void PluginProjectAudioProcessorEditor::refreshProgramList()
{
    std::vector<ProgramRecord> programs;
    {
        const juce::ScopedLock lock (processor.getProgramLock());
        programs = processor.getProgramManager().getPrograms();
    }

    // An empty bank or a missing combo leaves the combo as it was.
    if (programs.empty() || programCombo == nullptr)
        return;

    programCombo->clear();
    // Item IDs start at 1, matching the value - 1 mapping of cmb_SelectProgram.
    int itemId = 1;

    // A text colour of 0 is the box's own.
    for (const auto& program : programs)
        programCombo->addItem (program.name, itemId++, program.favourite ? juce::Colour (0xfffdfb30) : juce::Colour (0x00000000));

    // Arrives later and selects the current program.
    sendActionMessage ("ProgramChanged");
}

void PluginProjectAudioProcessorEditor::updateGlobalSettingsControls()
{
    // A missing setting falls back to the default string, parsed to the same integer the combo
    // reports.
    pluginUI->setValueForID ("cmb_GlobalTuning", processor.getGlobalSetting ("GlobalTuning", "11").getIntValue());
    pluginUI->setValueForID ("cmb_MidiChannel", processor.getGlobalSetting ("MidiChannel", "17").getIntValue());
}

juce::String PluginProjectAudioProcessorEditor::valueBubbleText (const juce::String& id, double value)
{
    // Later rules replace earlier ones.
    juce::String text;

    // Every id starting with sld, in any case, first gets a truncated percentage: 0.456 gives 45%.
    // Other ids match no rule, so their text stays empty and no bubble shows.
    if (id.startsWithIgnoreCase ("sld"))
        text = juce::String ((int) (value * 100.0)) + "%";

    // Named sliders replace the percentage with a scaled reading: TremoloSpeed 0.2 gives 0.2 * 6.5
    // + 1.5 = 2.8 Hz; MuteBelowVelocity 0.5 gives lround (31.5) = 32.
    if (id == "sld_TremoloSpeed")
        text = printed ("%.1f Hz", value * 6.5 + 1.5);
    else if (id == "sld_ShortDecay")
        text = printed ("Approx. %.1f Sec", value * 2.5 + 0.5);
    else if (id == "sld_LongDecay")
        text = printed ("Approx. %.1f Sec", value * 9.0 + 9.0);
    else if (id == "sld_MuteBelowVelocity")
        text = juce::String ((int) std::lround (value * 63.0));

    return text;
}

void PluginProjectAudioProcessorEditor::showValueBubble (const juce::String& id, double value)
{
    const auto text = valueBubbleText (id, value);

    if (text.isEmpty())
        return;

    juce::AttributedString bubbleText;
    bubbleText.append (text, juce::Font(), juce::Colour (0xffffffff));
    valueBubble->showAt (lastPressedBounds, bubbleText, 1000, true, false);
}
