#pragma once

#include "BackgroundTransfer.h"
#include "RecordingStarter.h"
#include "WidgetTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <string>

namespace OnlineTest
{
using WidgetTest::pumpMessages;
using WidgetTest::pumpMessagesUntil;
using WidgetTest::snapshot;

// A folder of its own under the temporary folder, removed at the end. mkdtemp names and
// makes it in one step: tests in other processes make theirs at the same moment.
class TemporaryFolder
{
public:
    ~TemporaryFolder() { folder.deleteRecursively(); }

    const juce::File& get() const noexcept { return folder; }
    // The path with the separator at its end, as a data folder is given.
    juce::String path() const { return folder.getFullPathName() + juce::File::getSeparatorString(); }

private:
    static juce::File makeFolder()
    {
        auto name = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("glockwave-online-XXXXXX").getFullPathName().toStdString();
        return ::mkdtemp (name.data()) != nullptr ? juce::File (name) : juce::File();
    }

    const juce::File folder = makeFolder();
};

// Once every worker has ended, every reply waits in the message queue, and the message loop
// hands them all over: after this, a reply that has not arrived was never sent.
inline void deliverAllReplies()
{
    BackgroundTransfer::waitForAllWorkers();
    WidgetTest::deliverPostedMessages();
}

inline juce::String toJuce (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

// Bytes that JUCE 7.0.5 takes for text although they are not UTF-8: n overlong forms of one
// control character each, two bytes that JUCE decodes to one.
inline std::string overlongPairs (int n)
{
    std::string bytes;
    for (int i = 0; i < n; ++i)
        bytes += "\xc0\x9d";
    return bytes;
}

enum class TextEncoding
{
    utf8,
    utf16LittleEndian,
    utf16BigEndian,
};

// UTF-8 text in that encoding, UTF-16 after its byte-order mark.
std::string encoded (const std::string& utf8, TextEncoding encoding);

// A body `before` + CJK characters (then ASCII letters to make up the last bytes) + `after`,
// exactly `bodyBytes` long in that encoding. A CJK character takes two bytes in UTF-16 and
// three in UTF-8, so a UTF-16 body of such text is two thirds of its UTF-8 size.
std::string cjkBodyOfSize (const std::string& before, const std::string& after, TextEncoding encoding, size_t bodyBytes);

// n copies of one CJK character, in UTF-8.
std::string cjkText (size_t n);

// Milliseconds that `action` takes.
template <typename Action>
double millisecondsFor (Action&& action)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    action();
    return juce::Time::getMillisecondCounterHiRes() - start;
}

// Any pixel of the image in that colour's neighbourhood.
bool hasPixelNear (const juce::Image& image, juce::Colour colour, int tolerance = 40);
} // namespace OnlineTest
