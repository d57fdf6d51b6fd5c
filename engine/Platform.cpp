/*
 * Wraps what the program needs from a POSIX system: a private temporary folder, bounded reads of
 * regular files, the real target of a symbolic link, and fonts with fallbacks for Windows face
 * names. The temporary folder is $XDG_RUNTIME_DIR when it passes the ownership and mode check.
 * Otherwise it is one mkdtemp folder per process, made on the first call and removed at exit. File
 * reads check the entry both before and after opening, and stop one byte past the caller's limit.
 */
#include "Platform.h"

#include "StrictUtf8.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <memory>

namespace platform
{
namespace
{
// lstat does not follow links, so a link to a directory fails. The folder must also be absolute,
// owned by the effective user, and carry no group or other permission bits.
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

        // mkdtemp rewrites the XXXXXX in place and makes the folder with mode 0700. If it fails,
        // the folder stays an invalid File.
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
        if (const auto path = StrictUtf8::toText (runtimeFolder))
            return juce::File (*path);

    // A function-local static: it is made once, on the first call that finds no usable runtime
    // folder, and destroyed at exit.
    static const ProcessTemporaryFolder processFolder;
    return processFolder.folder;
}

bool isRegularFile (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maximumBytes)
{
    // Devices are not even opened. What is opened is checked again, since the entry may have
    // changed in between; without O_NONBLOCK, opening a FIFO would wait for a writer.
    if (! isRegularFile (file))
        return std::nullopt;

    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (fd < 0)
        return std::nullopt;

    std::optional<juce::MemoryBlock> bytes;
    struct stat info {};

    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode))
    {
        // Reads at most one byte past the cap, with the cap held below INT_MAX. A cap of 100 gives
        // a limit of 101, so reading 101 bytes means the file is larger than the cap.
        const auto limit = std::min (maximumBytes, (size_t) std::numeric_limits<int>::max() - 1) + 1;
        juce::MemoryBlock data;
        // Sized one past the reported length. A 50-byte file fills 50 bytes, the next read returns
        // 0, and the block is trimmed to 50.
        data.setSize (std::min (limit, (size_t) juce::jmax ((off_t) 0, info.st_size) + 1));
        size_t filled = 0;

        for (;;)
        {
            if (filled == data.getSize())
            {
                if (filled >= limit)
                    break;

                // The file grew while it was read.
                data.setSize (std::min (limit, filled * 2 + 4096));
            }

            const auto n = ::read (fd, static_cast<char*> (data.getData()) + filled, data.getSize() - filled);

            if (n < 0 && errno == EINTR)
                continue;

            // Zero means the end of the file; any other error ends the read with whatever was
            // filled so far.
            if (n <= 0)
                break;

            filled += (size_t) n;
        }

        data.setSize (filled);
        bytes = std::move (data);
    }

    ::close (fd);
    return bytes;
}

juce::File writeTargetOf (const juce::File& file)
{
    if (! file.isSymbolicLink() || ! isRegularFile (file))
        return file;

    // realpath allocates the buffer with malloc, hence the free deleter.
    std::unique_ptr<char, decltype (&std::free)> target (::realpath (file.getFullPathName().toRawUTF8(), nullptr), &std::free);
    const auto path = target != nullptr ? StrictUtf8::toText (target.get()) : std::nullopt;
    return path.has_value() ? juce::File (*path) : file;
}

juce::Font fontForFace (const juce::String& face, float height, int styleFlags)
{
    // The family list does not change while the program runs, and reading it scans every font.
    static const juce::StringArray installedFamilies = juce::Font::findAllTypefaceNames();

    // JUCE's default family names are placeholders that JUCE resolves itself, so they skip the
    // installed-family check.
    const auto isPlaceholder = face == juce::Font::getDefaultSansSerifFontName()
                            || face == juce::Font::getDefaultSerifFontName()
                            || face == juce::Font::getDefaultMonospacedFontName();
    const auto family = isPlaceholder || installedFamilies.contains (face) ? face
                                                                            : juce::Font::getDefaultSansSerifFontName();
    juce::Font font (family, height, styleFlags);

    const auto slants = [] (const juce::Font& f)
    {
        const auto style = f.getTypefacePtr()->getStyle();
        return style.containsIgnoreCase ("Italic") || style.containsIgnoreCase ("Oblique");
    };

    if ((styleFlags & juce::Font::italic) != 0 && ! slants (font))
    {
        const auto bold = (styleFlags & juce::Font::bold) != 0;
        juce::Font oblique (family, bold ? "Bold Oblique" : "Oblique", height);

        if (slants (oblique))
        {
            // This constructor takes a style name rather than flags, so underlining has to be set
            // by hand.
            oblique.setUnderline ((styleFlags & juce::Font::underlined) != 0);
            return oblique;
        }
    }

    return font;
}
} // namespace platform
