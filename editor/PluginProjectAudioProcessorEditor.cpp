/*
 * Builds the plug-in window's content and keeps it in step with the processor. The constructor
 * builds the layout-driven interface, adds the logo, value bubble, dialog, screen vibraphone and
 * pedal button onto its first page, and starts the timer. Action messages ("UpdateParameter=",
 * "UpdateUI", "ProgramChanged" and others) refresh the controls, and each tick first has the
 * processor deliver its pending messages, then animates the logo, the bars and the pedal from the
 * processor's published values. Control events travel the other way through handleUiCommand and
 * handleUiGesture. The destructor stops the timer and unhooks the listeners and callbacks before
 * the members go.
 */
#include "PluginProjectAudioProcessorEditor.h"

#include "AnimationEnder.h"
#include "EmbeddedResources.h"
#include "OrbHtmlTextEdit.h"
#include "OrbNotificationSystem.h"
#include "PluginProjectAudioProcessor.h"
#include "dsp/VibraphoneModel.h"

namespace
{
// A piano pedal's silhouette, in units of a 2410 by 1780 box at (10, 10): a stem from the
// top edge that widens through curves into a broad foot with rounded corners.
juce::Path makePedalShape()
{
    juce::Path p;
    p.setUsingNonZeroWinding (true);
    // The outline runs clockwise from the stem's top-left corner, down the right side, across the
    // foot and back up the left; the two sides mirror each other about x = 1215 (1530 and 910,
    // 2420 and 10).
    p.startNewSubPath (910.0f, 10.0f);
    p.lineTo (1530.0f, 10.0f);
    p.lineTo (1530.0f, 620.0f);
    p.cubicTo (1530.0f, 760.0f, 1560.0f, 880.0f, 1640.0f, 980.0f);
    p.cubicTo (1720.0f, 1080.0f, 1850.0f, 1150.0f, 2020.0f, 1210.0f);
    p.cubicTo (2200.0f, 1270.0f, 2330.0f, 1330.0f, 2390.0f, 1420.0f);
    p.cubicTo (2410.0f, 1460.0f, 2420.0f, 1510.0f, 2420.0f, 1570.0f);
    p.cubicTo (2420.0f, 1690.0f, 2360.0f, 1790.0f, 2220.0f, 1790.0f);
    p.cubicTo (1900.0f, 1790.0f, 1530.0f, 1770.0f, 1215.0f, 1770.0f);
    p.cubicTo (900.0f, 1770.0f, 530.0f, 1790.0f, 210.0f, 1790.0f);
    p.cubicTo (70.0f, 1790.0f, 10.0f, 1690.0f, 10.0f, 1570.0f);
    p.cubicTo (10.0f, 1510.0f, 20.0f, 1460.0f, 40.0f, 1420.0f);
    p.cubicTo (100.0f, 1330.0f, 230.0f, 1270.0f, 410.0f, 1210.0f);
    p.cubicTo (580.0f, 1150.0f, 710.0f, 1080.0f, 790.0f, 980.0f);
    p.cubicTo (870.0f, 880.0f, 910.0f, 760.0f, 910.0f, 620.0f);
    p.closeSubPath();
    return p;
}
} // namespace

PluginProjectAudioProcessorEditor::PluginProjectAudioProcessorEditor (PluginProjectAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      catalogue (p.catalogueImage, p.getServerRoot())
{
    // Messages the editor sends itself come back later, on the message thread.
    addActionListener (this);
    // setSize triggers resized while pluginUI is still null, and resized returns early for that
    // case.
    setSize (designWidth, designHeight);
    buildUserInterface();
    // Started last, because timerCallback dereferences the logo, keyboard and pedal button without
    // checking them.
    startTimer (timerIntervalMs);
}

PluginProjectAudioProcessorEditor::~PluginProjectAudioProcessorEditor()
{
    processor.removeActionListener (this);
    // Stopped first so that no tick runs into members that are being torn down.
    stopTimer();
    pluginUI->removeMouseListener (this);

    // Fades of the interface's own and of JUCE's (the value bubble's) leave pictures behind
    // that would outlive the editor.
    endAnimationsWithin (*this);

    // A slider destroyed while dragged reports its end; this editor is gone by then.
    endOpenGestures();
    // The interface's lambdas capture this; cleared so that reports arriving later, such as a
    // slider ending its drag as it is destroyed, reach no destroyed editor.
    pluginUI->onControlGesture = nullptr;
    pluginUI->onControlEvent = nullptr;
}

juce::Component* PluginProjectAudioProcessorEditor::firstPage() const
{
    // Null when the layout made no tabs; every caller checks for that.
    return pluginUI->tabs->getNumTabs() > 0 ? pluginUI->tabs->getTabContentComponent (0) : nullptr;
}

void PluginProjectAudioProcessorEditor::buildUserInterface()
{
    pluginUI = std::make_unique<PluginUI>();
    addAndMakeVisible (*pluginUI);
    // The interface switches tabs itself; no tab bar is shown.
    pluginUI->tabs->setTabBarDepth (0);

    int size = 0;
    const auto* layout = getResourceByName ("MainUI_xml", size);
    // The layout must be built before anything below looks up its panels, labels or controls by
    // name.
    pluginUI->loadLayout (LayoutResources::textOfBytes (layout, size));

    // Recursive, so this editor's mouseDown sees presses on every control inside the interface.
    pluginUI->addMouseListener (this, true);

    dialog = std::make_unique<OrbDialogWindow>();
    dialog->setTransform (juce::AffineTransform::scale (1.25f));
    dialog->setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xfa1a1010));
    pluginUI->addChildComponent (*dialog);

    auto* page = firstPage();

    // Only sliders that are direct children of the first page: 200 pixels of drag cover a full
    // range.
    if (page != nullptr)
        for (auto* child : page->getChildren())
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                slider->setMouseDragSensitivity (200);

    logo = std::make_unique<COrbLogo>();
    // 150 wide and ending 12 pixels from the interface's right edge.
    logo->setBounds (pluginUI->getWidth() - 162, 15, 150, 50);
    logo->colour = juce::Colour (0x40ffffff);
    logo->repaint();
    logo->onClick = [this] (const juce::MouseEvent&) { showAboutScreen(); };

    if (page != nullptr)
        page->addAndMakeVisible (*logo);

    // The argument is the fade-out length in milliseconds.
    valueBubble = std::make_unique<juce::BubbleMessageComponent> (150);
    valueBubble->setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xff000000));
    valueBubble->setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xffffffff));
    valueBubble->setAllowedPlacement (juce::BubbleComponent::above);
    pluginUI->addChildComponent (*valueBubble);

    // programCombo stays null without a SETTINGS panel or a combo of that type; showCurrentProgram
    // checks for this.
    if (auto* settings = pluginUI->findPanel ("SETTINGS"))
        programCombo = dynamic_cast<OrbCustomComboBox*> (pluginUI->findComponent ("cmb_SelectProgram", settings, 0));

    if (auto* versionInfo = pluginUI->findLabel ("lbl_VersionInfo"))
        versionInfo->setText ("v." JucePlugin_VersionString, juce::dontSendNotification);

    if (auto* help = pluginUI->findPanel ("HELP"))
        helpHistory.view = dynamic_cast<OrbHtmlTextEdit*> (pluginUI->findComponent ("text_Help", help, 0));

    if (auto* view = helpHistory.view)
    {
        // The layout lays the help out for touch, scrolled by dragging; on a desktop it also
        // shows where it is.
        view->setScrollbarShown (true);
        helpHistory.loadPage ("help.htm", false);
        // Search hits show black on yellow.
        view->getEditor().setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xff000000));
        view->getEditor().setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffffff00));
        view->onLinkClicked = [this] (const juce::String& target) { helpHistory.loadPage (target, false); };
    }

    pluginUI->onControlEvent = [this] (const juce::String& layoutCode, const juce::String& id, double value) {
        handleUiCommand (layoutCode, id, value);
    };
    pluginUI->onControlGesture = [this] (const juce::String& layoutCode, const juce::String& id, bool starting) {
        handleUiGesture (layoutCode, id, starting);
    };

    // Runs after every lookup above so that these can fill programCombo and the other controls;
    // "UpdateUI" is handled at once, pushing each parameter's value into its control.
    refreshProgramList();
    updateGlobalSettingsControls();
    actionListenerCallback ("UpdateUI");
    setParameterPageVisible (false);
    startCatalogueDownload();

    padKeyboard = std::make_unique<PadKeyboard>();
    // 380 high, enough for the natural bars, which reach about 378 in the keyboard's layout.
    padKeyboard->setBounds (0, 130, pluginUI->getWidth(), 380);
    // The processor hears every note the screen keyboard plays.
    padKeyboard->addListener (&processor);

    if (page != nullptr)
        page->addAndMakeVisible (*padKeyboard);

    pedalButton = std::make_unique<PathToggleButton>();
    pedalButton->shape = makePedalShape();

    if (page != nullptr)
        page->addAndMakeVisible (*pedalButton);

    pedalButton->onClick = [this] { pedalToggled(); };
    pedalButton->setBounds (945, 450, 55, 40);

    // The button's shape has been fitted to it by now, in the button's own coordinates.
    pedalShadow = std::make_unique<OrbDropShadower> (pedalButton.get(), juce::Colour (0xc0000000), 10,
                                                     juce::Point<int> (1, 1), pedalButton->shape);

    // pluginUI now exists, so the scale is applied this time.
    resized();
}

// The pedal button has already toggled itself; the model takes the state on the audio thread.
void PluginProjectAudioProcessorEditor::pedalToggled()
{
    processor.setSustainPedalDown (pedalButton->getToggleState());
}

void PluginProjectAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

// One uniform scale keeps the proportions; the interface is centred, black around it.
void PluginProjectAudioProcessorEditor::resized()
{
    if (pluginUI == nullptr)
        return;

    // The smaller ratio wins: a 1536 by 1024 window gives min(2, 1.5) = 1.5, so at design size the
    // width fills and black bands remain above and below.
    const auto scale = juce::jmin ((float) getHeight() / (float) designHeight, (float) getWidth() / (float) designWidth);
    pluginUI->setTransform (juce::AffineTransform::scale (scale));
    pluginUI->centreWithSize (pluginUI->getWidth(), pluginUI->getHeight());
}

void PluginProjectAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    auto* pressed = e.eventComponent;

    if (pressed == nullptr)
        return;

    // Recorded for every press, so the bubble can point at the control pressed last even when it
    // is not a parameter.
    lastPressedBounds = pressed->getBoundsInParent();

    const auto id = pressed->getComponentID();
    const auto index = parameterIndexOf (id);

    if (index < 0 || index >= processor.getParameters().size())
        return;

    const auto& row = parameterTable[(size_t) index];
    // The normalised value mapped into the row's range: min 0, max 10 and 0.3 give 3.
    showValueBubble (id, row.min + (row.max - row.min) * processor.getParameters()[index]->getValue());
}

bool PluginProjectAudioProcessorEditor::keyPressed (const juce::KeyPress&, juce::Component*)
{
    // Every key is reported as handled.
    return true;
}

// Only what changed is repainted: with nothing sounding and nothing moving a tick draws nothing.
void PluginProjectAudioProcessorEditor::timerCallback()
{
    // What other threads changed (host automation, MIDI controllers and program changes)
    // reaches the editor through here.
    processor.sendPendingMessages();

    if (aboutScreen != nullptr && aboutScreen->isVisible())
        aboutScreen->advanceAnimation();

    // The processor publishes its peak and levels for this tick to read; the editor reads them
    // without locking anything here.
    logo->followOutputPeak (processor.getPublishedPeak());

    float levels[vibraphone::numBars];
    processor.getPublishedNoteLevels (levels);
    padKeyboard->showEnvelopeLevels (levels);

    // dontSendNotification keeps this from firing onClick, so pedalToggled is not called back and
    // no state goes back to the processor.
    pedalButton->setToggleState (processor.isSustainPedalDown(), juce::dontSendNotification);
}

void PluginProjectAudioProcessorEditor::showParameterValue (int index)
{
    // Index must fit both the processor's parameters and the table.
    if (index < 0 || index >= processor.getParameters().size() || index >= numParameters)
        return;

    const auto& id = parameterTable[(size_t) index].id;
    const auto& row = parameterTable[(size_t) parameterIndexOf (id)];
    auto value = (double) row.min + (double) (row.max - row.min) * (double) processor.getParameters()[index]->getValue();

    // Combo boxes count their items from 1.
    if (id.startsWith ("cmb"))
        value += 1.0;

    pluginUI->setValueForID (id, value);
}

void PluginProjectAudioProcessorEditor::showCurrentProgram()
{
    if (programCombo == nullptr)
        return;

    const auto current = processor.getCurrentProgram();

    // The unsigned cast also sends negative program numbers to the "Empty Program" text.
    if ((unsigned int) current < (unsigned int) processor.getProgramManager().getNumPrograms())
    {
        // Item IDs start at 1, so program 0 is item 1.
        programCombo->setSelectedId (current + 1);
    }
    else
    {
        programCombo->setText ("Empty Program");
    }
}

void PluginProjectAudioProcessorEditor::actionListenerCallback (const juce::String& message)
{
    static const juce::String updateParameter ("UpdateParameter=");

    if (message.startsWith (updateParameter))
    {
        // "UpdateParameter=5" refreshes parameter 5; text after "=" that is not a number reads as
        // 0.
        showParameterValue (message.substring (updateParameter.length()).getIntValue());
    }
    else if (message == "UpdateUI")
    {
        for (int i = 0; i < processor.getParameters().size(); ++i)
            showParameterValue (i);
    }
    else if (message == "ProgramChanged")
    {
        showCurrentProgram();
    }
    else if (message == "SettingsNotSaved")
    {
        showSettingsError();
    }
    else if (message == "CloseDialog")
    {
        dialog->close();
        // The alert that waited for an open question is shown once the question is closed.
        questionOpen = false;
        showWaitingSettingsError();
    }
    else if (message == "ShowNotifications")
    {
        auto* page = firstPage();

        // The bell needs both a notification system and a first page; without either nothing is
        // shown.
        if (auto* news = processor.getNotificationSystem(); news != nullptr && page != nullptr)
            news->showBellOn (*page);
    }
}

void PluginProjectAudioProcessorEditor::showAboutScreen()
{
    OrbAnimatedAboutScreen::open (aboutScreen, *pluginUI);
}

void PluginProjectAudioProcessorEditor::hideCatalogue()
{
    // With no SETTINGS panel the search runs over the interface itself.
    pluginUI->setComponentsVisible ({ "lblOrbCatalogL1", "lblOrbCatalogL2", "selOrbCatalog" }, pluginUI->findPanel ("SETTINGS"), false);
}

void PluginProjectAudioProcessorEditor::setParameterPageVisible (bool visible)
{
    auto* settings = pluginUI->findPanel ("SETTINGS");

    pluginUI->setComponentsVisible ({ "btn_OpenMenu", "cmb_SelectProgram", "btn_Write", "btn_Prev", "btn_Next", "cmb_FileMenu",
                                      "grpExtraParameters", "sld_ShortDecay", "sld_LongDecay", "sld_DamperHardness",
                                      "sld_MicStereoSpread", "sld_AmbienceLevel", "sld_AmbienceSize", "btn_TremoloSwitch",
                                      "sld_TremoloSpeed", "sld_MuteBelowVelocity", "sld_Harmonic2", "sld_Harmonic4",
                                      "sld_Harmonic9", "sld_HarmonicShift", "sld_MetallicHit" },
                                    settings, visible);
    // The reverse of the list above: the button shows exactly when the parameters are hidden.
    pluginUI->setComponentsVisible ({ "btn_WindowsShowParameters" }, settings, ! visible);
}

// Asks nothing when the processor already holds a strip from an earlier editor.
void PluginProjectAudioProcessorEditor::startCatalogueDownload()
{
    auto* settings = pluginUI->findPanel ("SETTINGS");
    // May stay null; the catalogue is handed whatever was found.
    catalogueSelector = settings != nullptr ? dynamic_cast<OrbImageSlideSelector*> (pluginUI->findComponent ("selOrbCatalog", settings, 0))
                                            : nullptr;

    // Without a server nothing could ever fill the catalogue, so it is not shown at all.
    if (processor.getServerRoot().isEmpty())
        hideCatalogue();
    else
        catalogue.startCatalogueDownload (catalogueSelector);
}
