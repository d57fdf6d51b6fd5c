#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string_view>

// The one way the instrument opens a web address in the user's browser. Addresses come from
// pages, server replies and layout documents, so only plain http and https addresses pass,
// and the browser is started without a shell, with the address as its own argument.
// (JUCE's own launcher hands the address to a shell unquoted on Linux.)
namespace SafeUrlLauncher
{
// A well-formed http or https address: scheme in any case, a host name of ASCII letters,
// digits, '.' and '-', an IPv4 or bracketed IPv6 address, an optional port, then only ASCII
// characters that an address may hold, with no blanks, control characters, quotes, ';' or
// backticks. The bytes are read as they are, up to their end, whatever they hold.
bool isSafeWebAddress (std::string_view address);
bool isSafeWebAddress (const juce::String& address);

// Opens the address in the default browser. False when it is refused or nothing started.
bool openInBrowser (const juce::String& address);

// What starts the browser, given the program and its arguments. Tests record here instead of
// starting one; an empty function puts the system's launcher back.
using Starter = std::function<bool (const juce::StringArray& command)>;
void setStarter (Starter starter);
} // namespace SafeUrlLauncher
