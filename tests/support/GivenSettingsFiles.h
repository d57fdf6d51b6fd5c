#pragma once

#include "RepeatedText.h"

#include <string>
#include <vector>

// Settings files as another version, another tool or a hand edit may leave them: each as
// large as a given file is read (64 KB) and made of what grows most when written again.
// Each holds first the key with the value given, so that a reader shows it read the file.
struct GivenSettingsFile
{
    const char* what;
    std::string bytes;
};

inline std::vector<GivenSettingsFile> givenSettingsFilesAtTheCap (const std::string& key, const std::string& value)
{
    constexpr size_t cap = 64 * 1024;
    const std::string head = "<PROPERTIES><VALUE name=\"" + key + "\" val=\"" + value + "\"/>";
    const std::string tail = "</PROPERTIES>";

    // As many units as fit between open and close.
    const auto filled = [&] (const std::string& open, const std::string& unit, const std::string& close) {
        const auto room = cap - head.size() - open.size() - close.size() - tail.size();
        return head + open + repeated (unit, (int64_t) (room / unit.size())) + close + tail;
    };

    std::string shortKeys = head;

    for (int i = 0; shortKeys.size() + 40 + tail.size() <= cap; ++i)
        shortKeys += "<VALUE name=\"" + std::to_string (i) + "\"/>";

    shortKeys += tail;

    // A tag as long as fits, with as many attributes as an element may have, each long
    // enough to be wrapped onto its own line.
    std::string attributes;

    for (int i = 0; i < 250; ++i)
        attributes += " a" + std::to_string (i) + "='" + repeated ("\"", 11) + "'";

    const std::string longTagOpen = "<VALUE name=\"x\"><";
    const std::string longTagClose = attributes + "/></VALUE>";

    return {
        { "a value of '>'", filled ("<VALUE name=\"x\" val=\"", ">", "\"/>") },
        { "a value of '\"'", filled ("<VALUE name='x' val='", "\"", "'/>") },
        { "a value of two-byte characters", filled ("<VALUE name=\"x\" val=\"", "\xDF\xBF", "\"/>") },
        { "a name of '\"'", filled ("<VALUE name='", "\"", "' val=''/>") },
        { "thousands of short keys", shortKeys },
        { "an element value holding '\"'", filled ("<VALUE name=\"x\"><a>", "\"", "</a></VALUE>") },
        { "an element value holding '>'", filled ("<VALUE name=\"x\"><a>", ">", "</a></VALUE>") },
        { "an element value nested 62 deep", filled ("<VALUE name=\"x\">" + repeated ("<a>", 61), "<b/>", repeated ("</a>", 61) + "</VALUE>") },
        { "an element value with a long tag and wrapped attributes", filled (longTagOpen, "t", longTagClose) },
    };
}
