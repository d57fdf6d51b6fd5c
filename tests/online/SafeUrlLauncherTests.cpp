#include "RecordingStarter.h"
#include "SafeUrlLauncher.h"

#include <gtest/gtest.h>

namespace
{
struct AddressCase
{
    const char* address;
    bool opened;
};
} // namespace

TEST (SafeUrlLauncher, OpensOnlyPlainWebAddressesAsTheOpenersOwnArgument)
{
    const AddressCase cases[] = {
        { "http://127.0.0.1/news.html", true },
        { "HTTPS://www.glockwave.example/products/?id=12&lang=en#top", true },
        { "http://[::1]:8080/a/b", true },
        { "https://host.example:443", true },
        { "http://host.example/%E2%82%AC(1)*,+=!$~", true },
        { "javascript:alert(1)", false },
        { "file:///etc/passwd", false },
        { "ftp://host.example/file", false },
        { "http:/host.example", false },
        { "http://", false },
        { "http:///etc/passwd", false },
        { "http://host.example/a b", false },
        { " http://host.example/", false },
        { "http://host.example/\"quoted\"", false },
        { "http://host.example/'quoted'", false },
        { "http://host.example/a;reboot", false },
        { "http://host.example/`id`", false },
        { "http://host.example/$(id)`", false },
        { "http://host.example/a\nb", false },
        { "http://host.example/a\tb", false },
        { "http://host.example/a\\b", false },
        { "http://host.example/<script>", false },
        { "http://host.example|id/", false },
        { "http://user:secret@host.example/", false },
        { "http://-rf.example/", false },
        { "http://host.example:99999999/", false },
        { "http://host.example:/", false },
        { "http://[::1/", false },
        { "", false },
    };

    for (const auto& c : cases)
    {
        RecordingStarter starter;
        const auto address = juce::String::fromUTF8 (c.address);

        EXPECT_EQ (SafeUrlLauncher::isSafeWebAddress (address), c.opened) << c.address;
        EXPECT_EQ (SafeUrlLauncher::openInBrowser (address), c.opened) << c.address;

        if (c.opened)
            EXPECT_EQ (starter.commands, juce::StringArray ("xdg-open|" + address)) << c.address;
        else
            EXPECT_TRUE (starter.commands.isEmpty()) << c.address;
    }
}

TEST (SafeUrlLauncher, RefusesTextsBeyondAnAddresssLengthAndOutsideAscii)
{
    RecordingStarter starter;

    EXPECT_FALSE (SafeUrlLauncher::openInBrowser ("http://host.example/" + juce::String::repeatedString ("a", 5000)));
    EXPECT_FALSE (SafeUrlLauncher::openInBrowser (juce::String::fromUTF8 ("http://host.example/caf\xc3\xa9")));
    EXPECT_FALSE (SafeUrlLauncher::openInBrowser (juce::String::fromUTF8 ("http://h\xc3\xb6st.example/")));
    EXPECT_TRUE (starter.commands.isEmpty());
}
