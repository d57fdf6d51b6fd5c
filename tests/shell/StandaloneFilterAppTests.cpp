#include "StandaloneFilterApp.h"

#include <gtest/gtest.h>

using OrbStandalone::StandaloneFilterApp;

TEST (StandaloneFilterApp, SettingsFolderIsTheProductsOwnFolderOnlyWhenThatIsAFolder)
{
    const auto appData = juce::File::createTempFile ("glockwave-appdata");
    const auto own = appData.getChildFile ("Glockwave");
    const auto dataFolder = appData.getChildFile ("Orbenfield").getChildFile ("Glockwave");

    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        juce::File expected;
    };

    const std::vector<Case> cases {
        { "neither", [] {}, dataFolder },
        { "a file of the product's name", [&] { ASSERT_TRUE (own.replaceWithText ("not a folder")); }, dataFolder },
        { "a folder of the product's name", [&] { ASSERT_TRUE (own.createDirectory()); }, own },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        appData.deleteRecursively();
        ASSERT_TRUE (appData.createDirectory());
        c.prepare();

        EXPECT_EQ (StandaloneFilterApp::chooseSettingsFolder (appData.getFullPathName()), c.expected);
    }

    appData.deleteRecursively();
}
