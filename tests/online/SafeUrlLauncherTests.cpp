#include "RecordingStarter.h"
#include "SafeUrlLauncher.h"

#include "OnlineTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <string>
#include <unistd.h>
#include <utility>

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

// Hosts hold ASCII letters, digits, '.' and '-' alone, whatever the locale: in a UTF-8 locale
// (as hosts built on GTK or Qt set) a Cyrillic letter that looks like a Latin one is refused
// too; internationalised names come as punycode.
TEST (SafeUrlLauncher, RefusesHostsOutsideAsciiInAUtf8Locale)
{
    const std::string saved = std::setlocale (LC_ALL, nullptr);
    ASSERT_NE (std::setlocale (LC_ALL, "C.UTF-8"), nullptr);

    const std::pair<const char*, bool> cases[] = {
        { "http://l\xd0\xbe" "calhost/", false },
        { "http://b\xc3\xbc" "cher.example/", false },
        { "http://\xe2\x85\xa0.example/", false },
        { "http://xn--bcher-kva.example/", true },
        { "http://localhost/", true },
    };

    for (const auto& [address, safe] : cases)
        EXPECT_EQ (SafeUrlLauncher::isSafeWebAddress (juce::String::fromUTF8 (address)), safe) << address;

    std::setlocale (LC_ALL, saved.c_str());
}

// With the system's launcher, the opener (here a stand-in "xdg-open" first on the path, which
// notes its argument and then sleeps) is started without a thread of ours waiting for it, and
// is not a child of this process: a plug-in unloaded while a browser starts leaves nothing of
// its code running.
TEST (SafeUrlLauncher, LeavesNoThreadAndNoChildBehind)
{
    const OnlineTest::TemporaryFolder bin;
    const auto note = bin.get().getChildFile ("opened.txt");
    const auto opener = bin.get().getChildFile ("xdg-open");
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\necho \"$$ $1\" > \"" + note.getFullPathName() + ".part\"\nmv \""
                                         + note.getFullPathName() + ".part\" \"" + note.getFullPathName() + "\"\nexec sleep 60\n",
                                         false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));

    const juce::String path (std::getenv ("PATH"));
    setenv ("PATH", (bin.get().getFullPathName() + ":" + path).toRawUTF8(), 1);

    const auto threadsBefore = juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
    const auto opened = SafeUrlLauncher::openInBrowser ("http://127.0.0.1/news?item=4");
    const auto threadsAfter = juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
    setenv ("PATH", path.toRawUTF8(), 1);

    EXPECT_TRUE (opened);
    EXPECT_EQ (threadsAfter, threadsBefore);
    ASSERT_TRUE (OnlineTest::pumpMessagesUntil ([&] { return note.existsAsFile(); }, 20000)) << "the opener never ran";

    const auto words = juce::StringArray::fromTokens (note.loadFileAsString().trim(), " ", "");
    ASSERT_EQ (words.size(), 2);
    EXPECT_EQ (words[1], "http://127.0.0.1/news?item=4");

    // The opener is not our child: it belongs to the system now.
    const auto openerId = words[0].getIntValue();
    const auto status = juce::File ("/proc/" + juce::String (openerId) + "/status").loadFileAsString();
    const auto parent = status.fromFirstOccurrenceOf ("PPid:", false, false).trim().getIntValue();
    EXPECT_GT (parent, 0);
    EXPECT_NE (parent, (int) getpid());
    kill (openerId, SIGTERM);
}
