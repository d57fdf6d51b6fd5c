/*
 * Turns a layout XML text into the interface's pages and controls. The Product root sets the
 * interface's code, name and size; each Panel under MainWindow becomes a tab page, and each
 * Parameter in a panel becomes a control whose kind LayoutControlTypes chooses by its Type.
 * Positions and sizes are passed through LayoutLimits. The built components are owned by the
 * interface's arrays (panels, backgroundImages, textButtons, labels); the builder keeps only the
 * interface, whether the program runs standalone, and the platform string that restrictions are
 * checked against.
 */
#include "LayoutBuilder.h"

#include "ControlEventBinding.h"
#include "LayoutControlTypes.h"
#include "LayoutLimits.h"
#include "LayoutRestriction.h"
#include "PluginUI.h"
#include "SettingsComponent.h"
#include "UntrustedXml.h"

// The platform string is derived from the standalone flag, so restriction checks match the kind of
// program.
LayoutBuilder::LayoutBuilder (PluginUI& uiToBuild)
    : ui (uiToBuild),
      standalone (LayoutRestriction::isStandaloneProgram()),
      platform (LayoutRestriction::platformString (standalone))
{
}

const juce::XmlElement* LayoutBuilder::firstChildNamed (const juce::XmlElement& parent, const juce::String& tagName)
{
    const auto children = LayoutStyle::childrenNamed (&parent, tagName);
    // Only the first match counts; null when there is none.
    return children.empty() ? nullptr : children.front();
}

void LayoutBuilder::build (const juce::String& layoutText)
{
    // JUCE's own parser can read past the text or never return on a damaged one.
    const auto root = parseUntrustedXml (layoutText, LayoutLimits::largestDocumentBytes);

    // A refused document or any other root leaves the interface as it was, not even resized.
    if (root == nullptr || root->getTagName() != "Product")
        return;

    ui.layoutCode = root->getStringAttribute ("Code");
    ui.layoutName = root->getStringAttribute ("Name");
    // A missing Width or Height falls back to 640 by 480.
    ui.layoutWidth = LayoutLimits::size (root->getIntAttribute ("Width", 640));
    ui.layoutHeight = LayoutLimits::size (root->getIntAttribute ("Height", 480));

    // The -1 default keeps the current tab height; 0 is accepted and hides the bar.
    if (const auto tabHeight = root->getIntAttribute ("TabHeight", -1); tabHeight >= 0)
        ui.setTabHeight (LayoutLimits::size (tabHeight));

    ui.tabs->setIndent (LayoutLimits::position (root->getIntAttribute ("Indent", 0)));
    ui.setSize (ui.layoutWidth, ui.layoutHeight);

    const auto* mainWindow = firstChildNamed (*root, "MainWindow");

    // Without MainWindow the interface is sized but has no pages.
    if (mainWindow == nullptr)
        return;

    // Only the panels actually built count: for example, two panels in a plug-in, one of them the
    // settings page, give 1, and the tab bar is hidden.
    int panelsBuilt = 0;
    for (const auto* panel : LayoutStyle::childrenNamed (mainWindow, "Panel"))
        panelsBuilt += buildPanel (*panel) ? 1 : 0;

    // A single page needs no tab bar.
    if (panelsBuilt == 1)
        ui.setTabHeight (0);
}

bool LayoutBuilder::buildPanel (const juce::XmlElement& e)
{
    const auto settingsPage = e.getStringAttribute ("SpecialFunction") == "AudioMidiSettings";

    // The device settings belong to the standalone program; a plug-in's host has its own.
    if (settingsPage && ! standalone)
        return false;

    const auto name = e.getStringAttribute ("Name");
    // A panel without Color is drawn in 0xFF202020.
    const auto colour = juce::Colour::fromString (e.getStringAttribute ("Color", "0xFF202020"));

    auto* panel = ui.panels.add (new juce::Component (e.getStringAttribute ("ID")));
    panel->setDescription ("Panel: " + name);
    // The panel list owns the page; the tab component only shows it.
    ui.tabs->addTab (name, colour, panel, false);

    // A missing or unreadable Background is skipped; a picture is inserted at index 0, behind
    // every control added later.
    if (const auto picture = ui.getLayoutResources().picture (e.getStringAttribute ("Background")); picture.isValid())
    {
        auto* background = ui.backgroundImages.add (new juce::ImageComponent());
        background->setImage (picture);
        background->setBounds (0, 0, picture.getWidth(), picture.getHeight());
        panel->addAndMakeVisible (background, 0);
    }

    if (settingsPage)
    {
        // One settings page per interface; a second keeps its tab and nothing else.
        if (ui.settingsComponent != nullptr)
            return true;

        buildSettingsPage (*panel, e, colour);
    }

    for (const auto* parameter : LayoutStyle::childrenNamed (&e, "Parameter"))
        buildControl (*panel, *parameter);
    return true;
}

void LayoutBuilder::buildSettingsPage (juce::Component& panel, const juce::XmlElement& e, juce::Colour colour)
{
    // Without a holder instance there is no settings component, but the close button below is
    // still made.
    if (auto* holder = OrbStandalone::StandalonePluginHolder::getInstance())
    {
        ui.settingsComponent = holder->createSettingsComponent();
        auto& settings = *ui.settingsComponent;
        // The settings keep a fixed height of 690; the viewport, 20 pixels smaller than the
        // layout, scrolls them vertically.
        settings.setBounds (0, 0, ui.layoutWidth - 20, 690);
        auto& look = settings.getLookAndFeel();
        look.setColour (juce::ResizableWindow::backgroundColourId, colour);

        auto& viewport = ui.settingsViewport;
        viewport.setBounds (10, 10, ui.layoutWidth - 20, ui.layoutHeight - 20);
        viewport.setViewedComponent (&settings, false);
        // Both bars are hidden; only vertical scrolling is allowed, by dragging.
        viewport.setScrollBarsShown (false, false, true, false);
        viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
        panel.addAndMakeVisible (viewport);

        if (const auto content = e.getStringAttribute ("ContentColor"); content.isNotEmpty())
        {
            const auto contentColour = juce::Colour::fromString (content);

            for (const int colourId : { (int) juce::ComboBox::backgroundColourId, (int) juce::ListBox::backgroundColourId,
                                        (int) juce::PopupMenu::backgroundColourId, (int) juce::TextButton::buttonColourId })
                look.setColour (colourId, contentColour);

            // Passes the new colours on to the settings' existing child components.
            settings.sendLookAndFeelChange();
        }
    }

    if (e.getBoolAttribute ("WithCloseButton", false))
    {
        auto* close = ui.textButtons.add (new juce::TextButton ("CLOSE"));
        panel.addAndMakeVisible (close);
        close->setComponentID ("btn_CloseAudioMidiSettingsPanel");
        close->setBounds (10, 10, 80, 30);
        // Reports its toggle state under btn_CloseAudioMidiSettingsPanel through the interface's
        // button listener.
        ControlEventBinding::listenToButton (ui, *close);
        close->setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    }
}

void LayoutBuilder::buildControl (juce::Component& panel, const juce::XmlElement& e)
{
    // A control hidden by its restriction returns before the last position is set, so for the next
    // element "last" still means the element before it.
    if (const auto* restriction = firstChildNamed (e, "Restriction"))
        if (! LayoutRestriction::allows (restriction->getStringAttribute ("ShowIf"), restriction->getStringAttribute ("HideIf"), platform))
            return;

    const auto id = e.getStringAttribute ("ID");
    const auto label = e.getStringAttribute ("Label");
    const auto type = e.getStringAttribute ("Type");
    const auto helpText = e.getStringAttribute ("HelpText");
    auto title = e.getStringAttribute ("Title");

    // The title is HelpText if given, else Title, else Label.
    if (title.isEmpty())
        title = label;

    if (helpText.isNotEmpty())
        title = helpText;

    // "last" in the next element means this one, whether or not its control is built.
    ui.lastX = LayoutLimits::position (ui.parsePosition (0, e.getStringAttribute ("PosX", "5")));
    ui.lastY = LayoutLimits::position (ui.parsePosition (1, e.getStringAttribute ("PosY", "5")));
    ui.lastWidth = LayoutLimits::size (ui.parseSize (0, e.getStringAttribute ("Width", "64")));
    ui.lastHeight = LayoutLimits::size (ui.parseSize (1, e.getStringAttribute ("Height", "32")));

    const auto* controlType = LayoutControlTypes::find (type);

    // An unknown Type builds nothing, but its position has already become "last".
    if (controlType == nullptr)
        return;

    using StyleSource = LayoutControlType::StyleSource;
    // The style comes from a child named after the type, from the Parameter element itself, or
    // from nothing, as the control type declares.
    const auto* styleSource = controlType->styleSource == StyleSource::styleElement ? firstChildNamed (e, type)
                              : controlType->styleSource == StyleSource::parameterElement ? &e
                                                                                        : nullptr;

    // A type that needs a style child is skipped without one.
    if (controlType->styleSource == StyleSource::styleElement && styleSource == nullptr)
        return;

    const auto shadowText = e.getStringAttribute ("Shadow");

    // LabelSize defaults to 15 and Min/Max to 0 and 1; a shadow is parsed only when the Shadow
    // attribute is present.
    const LayoutParameter parameter {
        ui, panel, e,
        id, label, type, helpText, title,
        juce::Colour::fromString (e.getStringAttribute ("LabelColor", "0xFFFFFFFF")),
        e.getStringAttribute ("LabelSize", "15").getFloatValue(),
        ui.lastX, ui.lastY, ui.lastWidth, ui.lastHeight,
        e.getDoubleAttribute ("Min", 0.0), e.getDoubleAttribute ("Max", 1.0),
        e.getDoubleAttribute ("Step", 0.0), e.getDoubleAttribute ("Default", 0.0),
        shadowText.isNotEmpty() ? std::optional<LayoutShadow> (LayoutShadow::parse (shadowText)) : std::nullopt,
        LayoutStyle (styleSource, controlType->style, ui.getLayoutResources())
    };

    // A control whose style lacks a picture it needs is not built at all.
    if (! parameter.style.hasRequiredPictures())
        return;

    auto* control = controlType->build (parameter);

    if (control == nullptr)
        return;

    if (controlType->bind)
        controlType->bind (ui, *control, parameter);

    // A shadow is applied only when the element has one and the type can draw it.
    if (parameter.shadow.has_value() && controlType->shadow)
        controlType->shadow (ui, *control, *parameter.shadow);

    addSideLabel (*control, parameter, controlType->sideLabel);
}

void LayoutBuilder::addSideLabel (juce::Component& control, const LayoutParameter& p, const SideLabelRule& rule)
{
    // A type without a rule for side labels gets none.
    if (rule.wanted == nullptr || ! rule.wanted (p))
        return;

    auto* label = ui.labels.add (new juce::Label ({}, p.label));
    label->setComponentID ("label_for_" + p.id);
    label->setColour (juce::Label::textColourId, p.labelColour);
    label->setFont (juce::Font (p.labelSize, juce::Font::plain));
    p.panel.addAndMakeVisible (label);
    // When onLeft gives true the label sits to the left of the control; otherwise it sits above
    // it.
    label->attachToComponent (&control, rule.onLeft != nullptr && rule.onLeft (p));

    if (rule.centredText)
        label->setJustificationType (juce::Justification::centred);
}
