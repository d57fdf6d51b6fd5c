#include "SafeUrlLauncher.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

extern char** environ;

namespace SafeUrlLauncher
{
namespace
{
constexpr int maximumAddressLength = 2048;

bool isHostCharacter (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '.' || c == '-';
}

// What may follow the host: RFC 3986's path, query and fragment characters (percent escapes
// included), less the quote and ';' that a shell would act on.
bool isPathCharacter (juce::juce_wchar c)
{
    if (c <= 0x20 || c >= 0x7f)
        return false;

    return juce::CharacterFunctions::isLetterOrDigit (c)
        || juce::String ("-._~:/?#[]@!$&()*+,=%").containsChar (c);
}

bool isValidHost (const juce::String& host)
{
    if (host.startsWithChar ('['))
        return host.endsWithChar (']') && host.length() > 2
            && host.substring (1, host.length() - 1).containsOnly ("0123456789abcdefABCDEF:.");

    if (host.isEmpty() || host.startsWithChar ('.') || host.startsWithChar ('-'))
        return false;

    for (auto c : host)
        if (! isHostCharacter (c))
            return false;

    return true;
}

bool isValidPort (const juce::String& port)
{
    return port.isNotEmpty() && port.length() <= 5 && port.containsOnly ("0123456789");
}

bool startWithoutShell (const juce::StringArray& command)
{
    std::vector<std::string> arguments;
    for (auto& argument : command)
        arguments.push_back (argument.toStdString());

    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    // An intermediate child starts the opener and exits at once; it is reaped here, and the
    // opener, nobody's child in this process, is left to the system. So no thread of ours
    // waits for the browser, which may outlive the plug-in's library.
    const auto child = fork();

    if (child < 0)
        return false;

    if (child == 0)
    {
        pid_t opener = 0;
        _exit (posix_spawnp (&opener, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? 0 : 1);
    }

    int status = 0;

    while (waitpid (child, &status, 0) < 0)
        if (errno != EINTR)
            return errno == ECHILD; // children reaped by the system: nothing to tell

    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

std::mutex starterLock;
Starter currentStarter;
} // namespace

bool isSafeWebAddress (const juce::String& address)
{
    if (address.length() > maximumAddressLength)
        return false;

    const auto schemeEnd = address.indexOf ("://");
    const auto scheme = address.substring (0, schemeEnd).toLowerCase();

    if (schemeEnd < 0 || (scheme != "http" && scheme != "https"))
        return false;

    const auto rest = address.substring (schemeEnd + 3);
    auto authorityEnd = rest.indexOfAnyOf ("/?#");
    if (authorityEnd < 0)
        authorityEnd = rest.length();

    const auto authority = rest.substring (0, authorityEnd);
    const auto path = rest.substring (authorityEnd);

    for (auto c : path)
        if (! isPathCharacter (c))
            return false;

    // No user name before the host: it only serves to disguise where an address leads.
    if (authority.containsChar ('@'))
        return false;

    const auto portStart = authority.startsWithChar ('[') ? authority.indexOf ("]:") + 1
                                                          : authority.indexOfChar (':');
    if (portStart > 0)
        return isValidHost (authority.substring (0, portStart))
            && isValidPort (authority.substring (portStart + 1));

    return isValidHost (authority);
}

bool openInBrowser (const juce::String& address)
{
    if (! isSafeWebAddress (address))
        return false;

    const juce::StringArray command { "xdg-open", address };

    std::lock_guard<std::mutex> lock (starterLock);
    return currentStarter ? currentStarter (command) : startWithoutShell (command);
}

void setStarter (Starter starter)
{
    std::lock_guard<std::mutex> lock (starterLock);
    currentStarter = std::move (starter);
}
} // namespace SafeUrlLauncher
