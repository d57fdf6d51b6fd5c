#include "Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform
{
namespace
{
bool isPrivateFolderOfThisUser (const char* path)
{
    struct stat info {};

    return path != nullptr && path[0] == '/'
        && ::lstat (path, &info) == 0 && S_ISDIR (info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// Made on first use. Only the process that made it removes it: a forked child (the web
// view's) runs the exit handlers too.
class ProcessTemporaryFolder
{
public:
    ProcessTemporaryFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("glockwave-XXXXXX").getFullPathName().toStdString();

        if (::mkdtemp (pattern.data()) != nullptr)
            folder = juce::File (juce::String (pattern));
    }

    ~ProcessTemporaryFolder()
    {
        if (::getpid() == owner && folder != juce::File())
            folder.deleteRecursively();
    }

    const pid_t owner = ::getpid();
    juce::File folder;
};
} // namespace

juce::String userApplicationDataFolder()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    return folder == juce::File() ? juce::String() : folder.getFullPathName();
}

void setScreenSaverEnabled (bool enabled)
{
    juce::Desktop::setScreenSaverEnabled (enabled);
}

juce::String fallbackAudioDeviceTypeName()
{
#if JUCE_WINDOWS
    return "Windows Audio";
#elif JUCE_MAC
    return "CoreAudio";
#else
    return "ALSA";
#endif
}

juce::String desktopFamilyName()
{
    return "Windows";
}

juce::File privateTemporaryFolder()
{
    const auto* runtimeFolder = std::getenv ("XDG_RUNTIME_DIR");

    if (isPrivateFolderOfThisUser (runtimeFolder))
        return juce::File (juce::String::fromUTF8 (runtimeFolder));

    static const ProcessTemporaryFolder processFolder;
    return processFolder.folder;
}
} // namespace platform
