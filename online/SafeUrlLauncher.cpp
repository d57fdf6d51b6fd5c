#include "SafeUrlLauncher.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

extern char** environ;

namespace SafeUrlLauncher
{
namespace
{
constexpr size_t maximumAddressLength = 2048;

// ASCII alone, whatever the locale: in a UTF-8 locale JUCE's letter test accepts letters of
// every script, and a host with one of them can look like another (internationalised names
// arrive as "xn--" punycode).
bool isLetterOrDigit (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool consistsOf (std::string_view text, bool (*allowed) (char))
{
    return std::all_of (text.begin(), text.end(), allowed);
}

bool isHostCharacter (char c)
{
    return isLetterOrDigit (c) || c == '.' || c == '-';
}

// What may follow the host: RFC 3986's path, query and fragment characters (percent escapes
// included), less the quote and ';' that a shell would act on.
bool isPathCharacter (char c)
{
    return isLetterOrDigit (c) || std::string_view ("-._~:/?#[]@!$&()*+,=%").find (c) != std::string_view::npos;
}

bool isIpv6Character (char c)
{
    return std::string_view ("0123456789abcdefABCDEF:.").find (c) != std::string_view::npos;
}

bool isDigit (char c)
{
    return c >= '0' && c <= '9';
}

bool isValidHost (std::string_view host)
{
    if (! host.empty() && host.front() == '[')
        return host.size() > 2 && host.back() == ']' && consistsOf (host.substr (1, host.size() - 2), isIpv6Character);

    return ! host.empty() && host.front() != '.' && host.front() != '-' && consistsOf (host, isHostCharacter);
}

bool isValidPort (std::string_view port)
{
    return ! port.empty() && port.size() <= 5 && consistsOf (port, isDigit);
}

bool equalsIgnoringAsciiCase (std::string_view text, std::string_view lowerCase)
{
    return text.size() == lowerCase.size()
        && std::equal (text.begin(), text.end(), lowerCase.begin(), [] (char a, char b) {
               return (a >= 'A' && a <= 'Z' ? (char) (a - 'A' + 'a') : a) == b;
           });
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

bool isSafeWebAddress (std::string_view address)
{
    if (address.size() > maximumAddressLength)
        return false;

    const auto schemeEnd = address.find ("://");
    const auto scheme = address.substr (0, schemeEnd);

    if (schemeEnd == std::string_view::npos || ! (equalsIgnoringAsciiCase (scheme, "http") || equalsIgnoringAsciiCase (scheme, "https")))
        return false;

    const auto rest = address.substr (schemeEnd + 3);
    const auto authority = rest.substr (0, rest.find_first_of ("/?#"));
    const auto path = rest.substr (authority.size());

    // No user name before the host: it only serves to disguise where an address leads.
    if (! consistsOf (path, isPathCharacter) || authority.find ('@') != std::string_view::npos)
        return false;

    const auto portStart = ! authority.empty() && authority.front() == '[' ? authority.find ("]:") + 1 : authority.find (':');

    if (portStart != std::string_view::npos && portStart > 0)
        return isValidHost (authority.substr (0, portStart)) && isValidPort (authority.substr (portStart + 1));

    return isValidHost (authority);
}

bool isSafeWebAddress (const juce::String& address)
{
    // The bytes up to the terminating zero: every character of a safe address is ASCII, and
    // JUCE's own walk through the text could run past the end of broken UTF-8.
    const auto* bytes = address.toRawUTF8();
    return isSafeWebAddress (std::string_view (bytes, std::strlen (bytes)));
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
