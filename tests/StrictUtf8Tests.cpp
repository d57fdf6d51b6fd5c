/*
 * Tests StrictUtf8 and the platform path helpers that depend on it. isValid accepts only
 * shortest-form UTF-8 up to U+10FFFF with no surrogates, and it treats a NUL byte as valid. toText
 * gives a juce::String only for valid bytes without a NUL, and the string's UTF-8 is the same
 * bytes. The second test sets XDG_RUNTIME_DIR and a symlink target to paths holding bytes that are
 * not valid UTF-8, and checks that privateTemporaryFolder and writeTargetOf do not use them.
 */
#include "Platform.h"
#include "StrictUtf8.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
struct BytesCase
{
    const char* name;
    std::string bytes;
    bool valid;
};
} // namespace

TEST (StrictUtf8, AcceptsShortestFormsOnly)
{
    const BytesCase cases[] = {
        { "empty", "", true },
        { "ascii", "plain text, 0-9", true },
        { "two bytes", "caf\xc3\xa9", true },
        { "three bytes", "\xe2\x82\xac", true },
        { "last before the surrogates", "\xed\x9f\xbf", true },
        { "first after the surrogates", "\xee\x80\x80", true },
        { "U+FFFF", "\xef\xbf\xbf", true },
        { "four bytes", "\xf0\x9f\x98\x80", true },
        { "U+10FFFF", "\xf4\x8f\xbf\xbf", true },
        { "a NUL", std::string ("a\0b", 3), true },
        { "overlong NUL", "\xc0\x80", false },
        { "overlong pair", "a\xc0\x9d" "b", false },
        { "overlong C1", "\xc1\xbf", false },
        { "overlong three bytes", "\xe0\x9f\xbf", false },
        { "overlong four bytes", "\xf0\x8f\xbf\xbf", false },
        { "high surrogate", "\xed\xa0\x80", false },
        { "low surrogate", "\xed\xbf\xbf", false },
        { "above U+10FFFF", "\xf4\x90\x80\x80", false },
        { "lead F5", "\xf5\x80\x80\x80", false },
        { "lead F8", "\xf8\x88\x80\x80\x80", false },
        { "lone FF", "abc\xff", false },
        { "lone FE", "\xfe", false },
        { "stray continuation", "2\xac", false },
        { "two bytes cut", "caf\xc3", false },
        { "three bytes cut", "\xe2\x82", false },
        { "four bytes cut", "\xf0\x9f\x98", false },
        { "ASCII inside a sequence", "\xe2" "a\x82", false },
    };

    for (const auto& c : cases)
    {
        // Each case is checked with both isValid and toText.
        EXPECT_EQ (StrictUtf8::isValid (c.bytes.data(), c.bytes.size()), c.valid) << c.name;

        const auto text = StrictUtf8::toText (c.bytes.data(), c.bytes.size());
        const auto holdsNul = c.bytes.find ('\0') != std::string::npos;
        // A NUL byte is valid UTF-8 but cannot be held as text, so toText gives no value for it.
        ASSERT_EQ (text.has_value(), c.valid && ! holdsNul) << c.name;

        if (text.has_value())
        {
            EXPECT_EQ (std::string (text->toRawUTF8()), c.bytes) << c.name;
        }
    }

    // A null pointer gives no value. The single-argument overload also decodes a NUL-terminated
    // string.
    EXPECT_FALSE (StrictUtf8::toText ((const char*) nullptr).has_value());
    EXPECT_EQ (StrictUtf8::toText ("caf\xc3\xa9"), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));
    EXPECT_FALSE (StrictUtf8::toText ("a\xc0\x9d").has_value());
}

// A runtime folder or a link target whose path is not UTF-8 is not taken as a path; the
// temporary pages and the write go where they would go without it.
TEST (StrictUtf8, PathsFromTheEnvironmentAndLinksThatAreNotUtf8AreNotTaken)
{
    // Sixteen copies of a sequence the table above marks as overlong, so the path is not valid
    // UTF-8.
    std::string overlong;
    for (int i = 0; i < 16; ++i)
        overlong += "\xc0\x9d";

    const auto base = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("glockwave-utf8", {}, false);
    ASSERT_TRUE (base.createDirectory().wasOk());
    const auto basePath = base.getFullPathName().toStdString();

    const auto runtime = basePath + "/run" + overlong;
    ASSERT_EQ (::mkdir (runtime.c_str(), 0700), 0);

    const auto* before = std::getenv ("XDG_RUNTIME_DIR");
    // The old value is kept so the environment can be restored. Restoring happens before any
    // assertion, so a failure does not change the environment for later tests.
    const std::optional<std::string> saved = before != nullptr ? std::optional<std::string> (before) : std::nullopt;
    ::setenv ("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const auto folder = platform::privateTemporaryFolder();

    if (saved.has_value())
        ::setenv ("XDG_RUNTIME_DIR", saved->c_str(), 1);
    else
        ::unsetenv ("XDG_RUNTIME_DIR");

    // The folder must not be under the non-UTF-8 runtime path.
    EXPECT_FALSE (folder.isAChildOf (base)) << folder.getFullPathName();

    const auto target = basePath + "/target" + overlong;
    const auto link = base.getChildFile ("link");
    // Creates an empty target file, then a link to it whose target path is not UTF-8.
    ASSERT_EQ (::close (::open (target.c_str(), O_CREAT | O_WRONLY, 0600)), 0);
    ASSERT_EQ (::symlink (target.c_str(), link.getFullPathName().toRawUTF8()), 0);

    // The link itself is returned as the write target, not its target.
    EXPECT_EQ (platform::writeTargetOf (link), link);

    ::unlink (target.c_str());
    ::rmdir (runtime.c_str());
    base.deleteRecursively();
}
