/*
 * Loads each hostile layout document into a fresh PluginUI, times building it and painting it,
 * then runs the check that the case's description selects. Two helpers walk the tree of included
 * interfaces: one counts every nested interface, the other measures the longest chain of includes.
 * A third finds the control with ID "hostile" on the first panel. For each case, the time taken is
 * recorded as a test property and printed, and a snapshot no wider than 1024 is written out for
 * review.
 */
#include "HangWatchdog.h"
#include "HostileLayouts.h"
#include "LayoutLimits.h"
#include "PluginUI.h"
#include "ReviewPictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>

namespace
{
// Adds each nested interface plus its own count, at any depth. One include that holds two more
// gives 3.
int interfacesIncludedIn (const PluginUI& ui)
{
    int count = 0;

    for (auto* nested : ui.includedInterfaces)
        count += 1 + interfacesIncludedIn (*nested);

    return count;
}

// Returns 0 when nothing is included. An include that itself includes one more gives 2.
int deepestInclude (const PluginUI& ui)
{
    int deepest = 0;

    for (auto* nested : ui.includedInterfaces)
        deepest = std::max (deepest, 1 + deepestInclude (*nested));

    return deepest;
}

// Returns null when the document built no panel, so the checks can assert on it before touching
// the control.
juce::Component* hostileControl (PluginUI& ui)
{
    return ui.panels.isEmpty() ? nullptr : ui.findComponent ("hostile", ui.panels[0], 0);
}
} // namespace

// Each document builds (or is refused) and the interface it makes is painted, in bounded time
// and memory; how long each took is recorded. The watchdog only catches a hang.
TEST (HostileLayouts, BuildOrAreRefusedAndPaintInBoundedTime)
{
    // Keys must match each case's description exactly. A case with no entry here fails the count
    // assertion below instead of passing unchecked.
    const std::map<std::string, std::function<void (PluginUI&)>> checks {
        { "a processing instruction followed by text", [] (PluginUI& ui) { EXPECT_TRUE (ui.panels.isEmpty()); } },
        { "30,000 nested elements", [] (PluginUI& ui) { EXPECT_TRUE (ui.panels.isEmpty()); } },
        { "a name of 150,000 &amp;", [] (PluginUI& ui) { EXPECT_EQ (ui.layoutName, juce::String::repeatedString ("&", 150000)); } },
        { "a Width of 3,000 letters", [] (PluginUI& ui) { ASSERT_NE (hostileControl (ui), nullptr); EXPECT_EQ (hostileControl (ui)->getWidth(), 0); } },
        { "a Height of 6,000 letters", [] (PluginUI& ui) { ASSERT_NE (hostileControl (ui), nullptr); EXPECT_EQ (hostileControl (ui)->getHeight(), 0); } },
        { "a shadow radius of 2,000", [] (PluginUI& ui) { ASSERT_EQ (ui.shadowers.size(), 1); EXPECT_EQ (ui.shadowers[0]->getShadow().radius, LayoutLimits::largestShadowRadius); } },
        { "a shadow radius of 100,000", [] (PluginUI& ui) { ASSERT_EQ (ui.shadowers.size(), 1); EXPECT_EQ (ui.shadowers[0]->getShadow().radius, LayoutLimits::largestShadowRadius); } },
        { "a vuMeter3 of 100,000 by 100,000", [] (PluginUI& ui) { ASSERT_EQ (ui.zoneMeters.size(), 1); EXPECT_EQ (ui.zoneMeters[0]->getBounds(), juce::Rectangle<int> (0, 0, LayoutLimits::largestSide, LayoutLimits::largestSide)); } },
        { "an interface of 100,000 by 100,000", [] (PluginUI& ui) { EXPECT_EQ (ui.getBounds(), juce::Rectangle<int> (0, 0, LayoutLimits::largestSide, LayoutLimits::largestSide)); } },
        { "a document that includes itself 14 times", [] (PluginUI& ui) {
              // The self-including document must stop at the limit on the number of interfaces,
              // not only at the limit on depth.
              EXPECT_EQ (interfacesIncludedIn (ui), LayoutLimits::mostIncludedInterfaces);
              EXPECT_LE (deepestInclude (ui), PluginUI::maxIncludeDepth);
          } },
    };

    for (const auto& c : HostileLayouts::cases())
    {
        SCOPED_TRACE (c.what);
        // Made before building starts, so it covers both loading and painting of this case.
        const HangWatchdog watchdog (c.what);
        const auto millisecondsSince = [] (std::chrono::steady_clock::time_point start)
        {
            return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        };

        const auto start = std::chrono::steady_clock::now();
        PluginUI ui;
        ui.setLayoutResources (HostileLayouts::resources());
        // The byte count comes from the std::string, so the whole case text is read.
        ui.loadLayout (juce::String::fromUTF8 (c.text.data(), (int) c.text.size()));
        const auto built = millisecondsSince (start);

        const auto paintStart = std::chrono::steady_clock::now();
        // An interface with no area, as when a document is refused, is not painted. The image
        // stays invalid and nothing is written below.
        const auto picture = ui.getWidth() > 0 && ui.getHeight() > 0 ? ui.createComponentSnapshot (ui.getLocalBounds()) : juce::Image();
        const auto painted = millisecondsSince (paintStart);

        ::testing::Test::RecordProperty (c.what, (juce::String (built, 1) + " ms built, " + juce::String (painted, 1) + " ms painted").toStdString());
        std::printf ("%-42s built in %7.1f ms, painted in %7.1f ms\n", c.what, built, painted);

        // The review file name is lowercased and keeps only letters, digits, spaces and commas,
        // with spaces and commas turned into hyphens: "a shadow radius of 2,000" becomes
        // "a-shadow-radius-of-2-000".
        if (picture.isValid() && picture.getWidth() <= 1024)
            writeReviewPicture ("layout/hostile/" + juce::String (c.what).toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789 ,").replaceCharacters (" ,", "--"), picture);

        // Each case must have exactly one check.
        ASSERT_EQ (checks.count (c.what), 1u);
        checks.at (c.what) (ui);
    }
}
