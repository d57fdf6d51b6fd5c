#include "OrbCustomWebBrowser.h"

#include "EmbeddedResources.h"
#include "PageImageInliner.h"
#include "Platform.h"
#include "SafeUrlLauncher.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace
{
bool makeFolderForThisUser (const juce::File& folder)
{
    return ::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0
        || (errno == EEXIST && folder.isDirectory());
}

// A new folder of mode 0700 with a name nobody can foresee, so that views, in this
// program or in others, never write into or remove each other's pages.
juce::File makeViewFolder()
{
    const auto contents = OrbCustomWebBrowser::getTempContentFolder();

    if (contents == juce::File())
        return {};

    for (const auto& level : { contents.getParentDirectory().getParentDirectory(), contents.getParentDirectory(), contents })
        if (! makeFolderForThisUser (level))
            return {};

    auto pattern = contents.getChildFile ("view-XXXXXX").getFullPathName().toStdString();
    return ::mkdtemp (pattern.data()) != nullptr ? juce::File (juce::String (pattern)) : juce::File();
}
} // namespace

// JUCE asks a component's cached image to release its resources whenever the component
// stops being shown: when it is hidden, taken from its parent, or its window leaves the
// desktop (before that window goes). This one only watches; the view paints as without it.
class OrbCustomWebBrowser::WindowWatch : public juce::CachedComponentImage
{
public:
    explicit WindowWatch (OrbCustomWebBrowser& viewToWatch) : view (viewToWatch) {}

    void paint (juce::Graphics& g) override { view.paintEntireComponent (g, false); }
    bool invalidateAll() override { return true; }
    bool invalidate (const juce::Rectangle<int>&) override { return true; }
    void releaseResources() override { view.keepWebKitWindowFromClosingWindow(); }

private:
    OrbCustomWebBrowser& view;
};

OrbCustomWebBrowser::OrbCustomWebBrowser (const Options& options)
    : WebBrowserComponent (options), pageFolder (makeViewFolder())
{
    setCachedComponentImage (new WindowWatch (*this));
}

OrbCustomWebBrowser::~OrbCustomWebBrowser()
{
    if (pageFolder != juce::File())
        pageFolder.deleteRecursively();
}

void OrbCustomWebBrowser::loadPage (const juce::String& pageName)
{
    const auto bytes = loadResourceData (pageName);
    showHtml (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize()));
}

void OrbCustomWebBrowser::showHtml (const juce::String& pageText)
{
    if (pageFolder == juce::File())
    {
        showUrl ("about:blank");
        return;
    }

    const auto file = pageFolder.getChildFile (juce::Uuid().toString() + ".html");

    // A page that could not be written shows as missing: there is no one to tell.
    file.create();
    file.replaceWithText (inlineImages (pageText), false, false, "\r\n");
    showUrl (juce::URL (file).toString (false));
}

// WebKit draws into an X window of its own process, which JUCE's embedding component holds
// inside this view's window. X destroys a window with the window it lies in, and WebKit's
// process then exits on the error that follows, leaving JUCE to wait for it for ever, or
// to write into its closed pipe (SIGPIPE), when the view goes. JUCE 7.0.5 means to take
// that window out when a window leaves the desktop, but looks for the embeddings of the
// window by a peer their components have already given up, and finds none. Taken from the
// view, the embedding takes its window out itself; it comes back at the next message, into
// whatever window the view is in then.
void OrbCustomWebBrowser::keepWebKitWindowFromClosingWindow()
{
#if JUCE_LINUX || JUCE_BSD
    // A view taken from its parent has no window any more; the embedding followed it.
    if (getPeer() == nullptr)
        return;

    for (auto* child : getChildren())
    {
        if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (child))
        {
            removeChildComponent (embedding);

            juce::MessageManager::callAsync ([view = SafePointer<OrbCustomWebBrowser> (this),
                                              embedding = SafePointer<juce::Component> (embedding)]
            {
                if (view != nullptr && embedding != nullptr && embedding->getParentComponent() == nullptr)
                    view->addAndMakeVisible (embedding.getComponent());
            });

            return;
        }
    }
#endif
}

void OrbCustomWebBrowser::showUrl (const juce::String& url)
{
    loadingUrl = url;
    finishedLoading = false;
    goToURL (url);
}

juce::String OrbCustomWebBrowser::inlineImages (const juce::String& pageText)
{
    const auto inlined = PageImageInliner::inlineImages (pageText.toStdString(), [] (const std::string& source) {
        return imageSourceToDataUri (juce::String::fromUTF8 (source.data(), (int) source.size())).toStdString();
    });

    return juce::String::fromUTF8 (inlined.data(), (int) inlined.size());
}

juce::String OrbCustomWebBrowser::imageSourceToDataUri (const juce::String& source)
{
    if (! PageImageInliner::hasImageExtension (source))
        return source;

    return PageImageInliner::toDataAddress (source, loadResourceData (source));
}

juce::MemoryBlock OrbCustomWebBrowser::loadResourceData (const juce::String& path)
{
    // Only the embedded files: the last part of the path names one, never a file on disk.
    const auto name = toResourceName (path.fromLastOccurrenceOf ("/", false, false).toStdString());

    int size = 0;
    const auto* data = getResourceByName (name.c_str(), size);

    if (data == nullptr || size < 1)
        return {};

    return { data, (size_t) size };
}

juce::File OrbCustomWebBrowser::getTempContentFolder()
{
    const auto base = platform::privateTemporaryFolder();

    if (base == juce::File())
        return {};

    return base.getChildFile ("Orbenfield").getChildFile ("Glockwave").getChildFile ("WebBrowserContents");
}

bool OrbCustomWebBrowser::pageAboutToLoad (const juce::String& newURL)
{
    if (newURL == "about:blank" || isOwnPage (newURL))
        return true;

    // The launcher refuses all but plain web addresses.
    SafeUrlLauncher::openInBrowser (newURL);
    return false;
}

void OrbCustomWebBrowser::pageFinishedLoading (const juce::String& url)
{
    // The view reports its own address, which may be spelt differently; the file names of
    // the pages are unique.
    if (url == loadingUrl || (loadingUrl.startsWith ("file:") && url.endsWith (loadingUrl.fromLastOccurrenceOf ("/", true, false))))
        finishedLoading = true;
}

void OrbCustomWebBrowser::newWindowAttemptingToLoad (const juce::String& newURL)
{
    SafeUrlLauncher::openInBrowser (newURL);
}

bool OrbCustomWebBrowser::isOwnPage (const juce::String& url) const
{
    if (pageFolder == juce::File() || ! url.startsWithIgnoreCase ("file:"))
        return false;

    const auto path = url.upToFirstOccurrenceOf ("#", false, false).upToFirstOccurrenceOf ("?", false, false);
    return juce::URL (path).getLocalFile().getParentDirectory() == pageFolder;
}
