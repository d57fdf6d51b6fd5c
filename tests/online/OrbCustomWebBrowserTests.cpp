/*
 * Tests of the web view subclass: which private folder it picks for its pages, how each shown page
 * becomes a file in a per-view folder, that a view removes only its own folder, which addresses it
 * loads or hands to the launcher, and that a page really appears in an on-screen window.
 * WatchedView records finished and refused loads, and showAndWait finds the new page file by
 * comparing folder listings taken before and after showing a page. runUntil drives the message
 * loop so that those reports arrive. The fixture's RecordingStarter records launcher commands
 * instead of running them.
 */
#include "EmbeddedResources.h"
#include "OrbCustomWebBrowser.h"
#include "Platform.h"
#include "QuietWebKit.h"
#include "RecordingStarter.h"
#include "ReviewPictures.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>

namespace
{
// Sets an environment variable (or removes it, for null) while it lives.
class ScopedEnvironment
{
public:
    // The current value is saved before it changes, so the destructor can restore it. A null value
    // unsets the variable. Only the name pointer is kept, so the string it points to must outlive
    // the object.
    ScopedEnvironment (const char* nameToSet, const char* value) : name (nameToSet)
    {
        if (const auto* old = std::getenv (name))
            previous = std::string (old);

        value != nullptr ? ::setenv (name, value, 1) : ::unsetenv (name);
    }

    ~ScopedEnvironment()
    {
        // Puts back the saved value, or removes the variable if it had none when this object was
        // made.
        previous.has_value() ? ::setenv (name, previous->c_str(), 1) : ::unsetenv (name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

bool isPrivateFolder (const juce::File& folder)
{
    struct stat info {};
    // lstat, not stat: a symbolic link to a private folder is judged as a link and fails S_ISDIR.
    // The owner must be the effective user and the mode bits exactly 0700, so 0755 fails.
    return ::lstat (folder.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & 0777) == 0700;
}

juce::Array<juce::File> filesIn (const juce::File& folder)
{
    // Files only, not subfolders or deeper levels, sorted so that two listings of the same folder
    // come in the same order.
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    files.sort();
    return files;
}

std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    // An empty or unreadable file gives an empty string; the data pointer is read only when there
    // are bytes.
    return bytes.isEmpty() ? std::string() : std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

std::string resourceText (const char* resourceName)
{
    int size = 0;
    const auto* data = getResourceByName (resourceName, size);
    return std::string (data, (size_t) size);
}

std::string menuAddress()
{
    const auto bytes = resourceText ("menu_png");
    // The address a written page is expected to contain in place of a reference to the menu
    // picture, built from the same resource bytes.
    return "data:image/png;base64," + juce::Base64::toBase64 (bytes.data(), bytes.size()).toStdString();
}

bool isPageFileName (const juce::String& name)
{
    // 37 characters are 32 lower-case hexadecimal digits plus ".html". Upper-case digits or any
    // other length fail.
    return name.length() == 37 && name.endsWith (".html") && name.dropLastCharacters (5).containsOnly ("0123456789abcdef");
}

// Runs the message loop until the condition holds; false when it did not in time (WebKit
// starts in processes of its own, slowly on a small machine).
bool runUntil (const std::function<bool()>& condition)
{
    // The condition is tested before each wait, so one that already holds returns at once. Each
    // round runs the message loop for up to 50 ms so that pending reports are handled.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    return true;
}

// A view that notes which pages finished loading. JUCE's Linux web view must not be
// destroyed while a report of its web view is on its way (the thread that reads it waits
// for the message thread, which waits for that thread in the destructor), so tests let each
// page finish before a view goes.
class WatchedView : public OrbCustomWebBrowser
{
public:
    using OrbCustomWebBrowser::OrbCustomWebBrowser;

    void pageFinishedLoading (const juce::String& url) override
    {
        // The base class handles the report first; the address is recorded afterwards.
        OrbCustomWebBrowser::pageFinishedLoading (url);
        loaded.add (url);
    }

    bool pageAboutToLoad (const juce::String& url) override
    {
        // Refusals are recorded so that a test can wait for one a page triggers by itself.
        const auto allowed = OrbCustomWebBrowser::pageAboutToLoad (url);

        if (! allowed)
            refused.add (url);

        return allowed;
    }

    bool hasLoaded (const juce::File& page) const
    {
        // Matches on the file name after a slash at the end of the address, so the spelling of the
        // folder part does not matter.
        for (const auto& url : loaded)
            if (url.endsWith ("/" + page.getFileName()))
                return true;

        return false;
    }

    juce::StringArray loaded, refused;
};

// Shows a page and waits until it has loaded; returns the file it went to (the one that was
// not in the view's folder before).
std::optional<juce::File> showAndWait (WatchedView& view, const std::function<void()>& show)
{
    // The listing before showing is the baseline: the first file missing from it is taken as the
    // new page. Without one, the result is empty.
    const auto before = filesIn (view.getPageFolder());
    show();
    EXPECT_FALSE (view.hasFinishedLoading());

    for (const auto& file : filesIn (view.getPageFolder()))
        if (! before.contains (file))
        {
            // Empty also when that page does not finish within the time limit.
            if (! runUntil ([&] { return view.hasLoaded (file); }))
                return std::nullopt;

            EXPECT_TRUE (view.hasFinishedLoading());
            return file;
        }

    return std::nullopt;
}

class WebView : public testing::Test
{
public:
    static void SetUpTestSuite() { keepWebKitQuiet(); }

protected:
    // Tests read browser.commands to see what would have been launched.
    RecordingStarter browser; // no test starts a real one
};
} // namespace

TEST (PrivateTemporaryFolder, IsTheRuntimeFolderOnlyWhenNobodyElseMayEnterIt)
{
    const juce::TemporaryFile scratch;
    const auto root = scratch.getFile();
    // The temporary file's path itself becomes the root folder of the cases.
    ASSERT_TRUE (root.createDirectory());

    const auto privateFolder = root.getChildFile ("private");
    const auto openFolder = root.getChildFile ("open");
    const auto plainFile = root.getChildFile ("file");
    const auto link = root.getChildFile ("link");
    ASSERT_TRUE (privateFolder.createDirectory() && openFolder.createDirectory() && plainFile.create());
    ::chmod (privateFolder.getFullPathName().toRawUTF8(), 0700);
    ::chmod (openFolder.getFullPathName().toRawUTF8(), 0755);
    ASSERT_TRUE (privateFolder.createSymbolicLink (link, true));

    struct Case
    {
        const char* what;
        std::optional<juce::String> runtimeFolder;
        bool usesIt;
    };

    // Only the first case has its runtime folder used; the others cover open permissions, a link,
    // a plain file, a missing folder, a relative path and an unset variable.
    const Case cases[] = {
        { "a folder of mode 0700", privateFolder.getFullPathName(), true },
        { "a folder others may read", openFolder.getFullPathName(), false },
        { "a link to a private folder", link.getFullPathName(), false },
        { "a file", plainFile.getFullPathName(), false },
        { "a missing folder", root.getChildFile ("missing").getFullPathName(), false },
        { "a relative path", juce::String ("private"), false },
        { "none", std::nullopt, false },
    };

    std::optional<juce::File> processFolder;

    for (const auto& c : cases)
    {
        // The variable is set for this case only and restored when the iteration ends.
        const ScopedEnvironment runtime ("XDG_RUNTIME_DIR", c.runtimeFolder ? c.runtimeFolder->toRawUTF8() : nullptr);
        const auto folder = platform::privateTemporaryFolder();

        if (c.usesIt)
        {
            EXPECT_EQ (folder, privateFolder) << c.what;
            continue;
        }

        // Otherwise one folder of this process's own, made where nobody could foresee it.
        EXPECT_TRUE (isPrivateFolder (folder)) << c.what;
        EXPECT_TRUE (folder.getFileName().startsWith ("glockwave-")) << c.what;
        // Every fallback case must give the same folder: the first one is compared with itself
        // through value_or, and later ones with it.
        EXPECT_EQ (folder, processFolder.value_or (folder)) << c.what;
        processFolder = folder;
    }

    // A view's pages follow the runtime folder.
    const ScopedEnvironment runtime ("XDG_RUNTIME_DIR", privateFolder.getFullPathName().toRawUTF8());
    EXPECT_EQ (OrbCustomWebBrowser::getTempContentFolder(),
               privateFolder.getChildFile ("Orbenfield/Glockwave/WebBrowserContents"));
}

TEST_F (WebView, WritesEachPageIntoANewFileOfItsOwnPrivateFolder)
{
    // Made as the layout builder makes it.
    using Options = juce::WebBrowserComponent::Options;
    WatchedView view (Options {}
                          .withBackend (Options::Backend::webview2)
                          .withWinWebView2Options (Options::WinWebView2 {}.withBackgroundColour (juce::Colours::white)));
    const auto folder = view.getPageFolder();
    const auto contents = OrbCustomWebBrowser::getTempContentFolder();
    // Every view starts by loading a blank page, which must finish before the page files below are
    // counted.
    EXPECT_TRUE (runUntil ([&] { return view.hasFinishedLoading(); })) << "the blank page every view starts with";

    ASSERT_TRUE (folder.isDirectory());
    EXPECT_EQ (folder.getParentDirectory(), contents);
    EXPECT_TRUE (folder.getFileName().startsWith ("view-"));

    // Walks up from the view's folder to the private temporary folder. The assertion ends the walk
    // if a level is not inside that folder, so it cannot climb to the root.
    for (auto level = folder; level != platform::privateTemporaryFolder(); level = level.getParentDirectory())
    {
        ASSERT_TRUE (level.isAChildOf (platform::privateTemporaryFolder()));
        EXPECT_TRUE (isPrivateFolder (level)) << level.getFullPathName();
    }

    struct Case
    {
        const char* what;
        std::string page;
        std::string fileBytes;
    };

    // Expected bytes: a lone LF becomes CR LF, no byte-order mark is added, the picture reference
    // becomes a data address, and an empty page stays empty.
    const Case cases[] = {
        { "LF becomes CR LF", "<p>one</p>\n<p>two</p>\n", "<p>one</p>\r\n<p>two</p>\r\n" },
        { "CR LF stays", "<p>one</p>\r\n<p>two</p>", "<p>one</p>\r\n<p>two</p>" },
        { "UTF-8 without byte-order mark", "<p>Caf\xc3\xa9 \xe2\x82\xac</p>", "<p>Caf\xc3\xa9 \xe2\x82\xac</p>" },
        { "pictures inlined", "<img src=\"menu.png\">\n", "<img src=\"" + menuAddress() + "\">\r\n" },
        { "an empty page", "", "" },
    };

    for (const auto& c : cases)
    {
        // The page text is decoded from its UTF-8 bytes before it is shown, so non-ASCII
        // characters reach the view intact.
        const auto file = showAndWait (view, [&] { view.showHtml (juce::String::fromUTF8 (c.page.data(), (int) c.page.size())); });
        ASSERT_TRUE (file.has_value()) << c.what;
        EXPECT_TRUE (isPageFileName (file->getFileName())) << c.what << ": " << file->getFileName();
        EXPECT_EQ (bytesOf (*file), c.fileBytes) << c.what;
    }

    // A page from the resources, and a name that is none (an empty page).
    const auto help = showAndWait (view, [&] { view.loadPage ("help.htm"); });
    ASSERT_TRUE (help.has_value());
    const auto helpText = OrbCustomWebBrowser::inlineImages (juce::String::fromUTF8 (resourceText ("help_htm").c_str()));
    // Line endings are first made LF and then turned into CR LF, so mixed endings in the resource
    // all end up as CR LF.
    EXPECT_EQ (bytesOf (*help), helpText.replace ("\r\n", "\n").replace ("\n", "\r\n").toStdString());
    EXPECT_NE (bytesOf (*help).find ("data:image/png;base64,"), std::string::npos);

    // A resource name that does not exist still writes a new page file, one with no bytes.
    const auto missing = showAndWait (view, [&] { view.loadPage ("../../Source/Resources/help.htm.missing"); });
    ASSERT_TRUE (missing.has_value());
    EXPECT_EQ (bytesOf (*missing), "");

    // Five cases plus two loads make seven files, so the blank start page is expected to leave
    // none.
    EXPECT_EQ (filesIn (folder).size(), (int) std::size (cases) + 2) << "one file per page";
}

TEST_F (WebView, RemovesOnlyItsOwnFolder)
{
    // Kept on the heap so that it can be destroyed while the second view lives on.
    auto first = std::make_unique<WatchedView>();
    WatchedView second;
    ASSERT_TRUE (showAndWait (*first, [&] { first->showHtml ("<p>first</p>"); }));
    ASSERT_TRUE (showAndWait (second, [&] { second.showHtml ("<p>second</p>"); }));

    const auto firstFolder = first->getPageFolder();
    const auto secondFolder = second.getPageFolder();
    ASSERT_TRUE (firstFolder.isDirectory() && secondFolder.isDirectory());
    EXPECT_NE (firstFolder, secondFolder);
    EXPECT_EQ (firstFolder.getParentDirectory(), secondFolder.getParentDirectory());

    // What another program's view keeps there.
    const auto othersPage = OrbCustomWebBrowser::getTempContentFolder().getChildFile ("view-other/page.html");
    ASSERT_TRUE (othersPage.create());

    first.reset();

    EXPECT_FALSE (firstFolder.exists());
    EXPECT_EQ (filesIn (secondFolder).size(), 1);
    EXPECT_TRUE (othersPage.existsAsFile());
    // No view owns this folder, so the test removes it itself.
    othersPage.getParentDirectory().deleteRecursively();
}

TEST_F (WebView, StaysOnItsOwnPagesAndOpensWebLinksOnlyThroughTheLauncher)
{
    WatchedView view, other;
    const auto page = showAndWait (view, [&] { view.showHtml ("<p>page</p>"); });
    const auto othersPage = showAndWait (other, [&] { other.showHtml ("<p>other</p>"); });
    ASSERT_TRUE (page.has_value() && othersPage.has_value());

    // The page's file address, without parameters.
    const auto pageAddress = juce::URL (*page).toString (false);

    struct Case
    {
        juce::String address;
        bool loads;
        bool opensBrowser;
    };

    // The view's own page (with or without a fragment) and about:blank load. Another view's page,
    // reached directly or through "..", and system files are refused. Web addresses are refused in
    // the view but handed to the launcher. Script, data, and addresses with a space or a backtick
    // are neither loaded nor opened.
    const Case cases[] = {
        { pageAddress, true, false },
        { pageAddress + "#licence", true, false },
        { "about:blank", true, false },
        { juce::URL (*othersPage).toString (false), false, false },
        { juce::URL (page->getParentDirectory()).toString (false) + "/../" + othersPage->getParentDirectory().getFileName() + "/" + othersPage->getFileName(), false, false },
        { "file:///etc/passwd", false, false },
        { "https://www.glockwave.example/news?id=3", false, true },
        { "http://127.0.0.1:9/manual.html", false, true },
        { "javascript:alert(1)", false, false },
        { "data:text/html,<p>x</p>", false, false },
        { "http://www.glockwave.example/a b", false, false },
        { "http://www.glockwave.example/`id`", false, false },
    };

    for (const auto& c : cases)
    {
        browser.commands.clear();
        EXPECT_EQ (view.pageAboutToLoad (c.address), c.loads) << c.address;
        // Each launch is recorded as "xdg-open|" followed by the address.
        EXPECT_EQ (browser.commands, c.opensBrowser ? juce::StringArray ("xdg-open|" + c.address) : juce::StringArray()) << c.address;

        // A page asking for a new window gets none; web addresses go to the browser.
        browser.commands.clear();
        view.newWindowAttemptingToLoad (c.address);
        // Only the number of launches is checked here, not the command text.
        EXPECT_EQ (browser.commands.size(), c.opensBrowser ? 1 : 0) << c.address;
    }
}

namespace
{
constexpr auto windowTitle = "Glockwave web view";
// The page colours match the colours in the pages' styles. frameColour is painted by the window
// around the view.
const juce::Colour frameColour (0xff606060), pageColour (0xff1f5fbf), blockColour (0xfff0a030), leavingPageColour (0xff30a050);
// The view sits 10 px in from each window edge, so page coordinates plus this origin give window
// coordinates.
const juce::Point<int> viewOrigin (10, 10);

// The page's picture is shown at its own size, cut out from (100, 100) of icon.png, so that
// its pixels can be compared one by one.
const juce::Rectangle<int> pictureOnPage (200, 20, 240, 200);
// The image's -100 px margins put this point of the picture at the top-left corner of its box on
// the page.
const juce::Point<int> pictureCutOut (100, 100);

// A page with two colours and an embedded picture; it names no outside address.
constexpr auto colourPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>colours</title></head>
<body style="margin:0; overflow:hidden; background:#1f5fbf">
<div style="position:absolute; left:20px; top:20px; width:160px; height:100px; background:#f0a030"></div>
<div style="position:absolute; left:200px; top:20px; width:240px; height:200px; overflow:hidden">
<img src="icon.png" style="display:block; margin:-100px 0 0 -100px">
</div>
</body></html>
)";

// A page that tries to leave for a file outside the view's folder once it is shown.
constexpr auto leavingPage = R"(<html><body style="margin:0; background:#30a050">
<script>setTimeout (function() { window.location.href = "file:///etc/hostname"; }, 100);</script>
</body></html>
)";

class ViewWindow : public juce::Component
{
public:
    ViewWindow()
    {
        setName (windowTitle);
        setOpaque (true);
        addAndMakeVisible (view);
        setSize (500, 280);
        // 500 × 280 reduced by 10 px on each side leaves a 480 × 260 view.
        view.setBounds (getLocalBounds().reduced (viewOrigin.x, viewOrigin.y));
        // A top-level window, so the capture can find it by its title.
        addToDesktop (0);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (frameColour); }

    WatchedView view;
};

// rgb is packed as 0xRRGGBB; each channel must lie within the tolerance of the expected one.
bool isNear (std::uint32_t rgb, juce::Colour colour, int tolerance)
{
    const auto differs = [&] (int shift, juce::uint8 expected) {
        return std::abs ((int) ((rgb >> shift) & 0xff) - (int) expected) > tolerance;
    };

    return ! differs (16, colour.getRed()) && ! differs (8, colour.getGreen()) && ! differs (0, colour.getBlue());
}

// The share of the area's pixels (in the view) near the colour.
double shareOf (const WindowCapture& capture, juce::Rectangle<int> area, juce::Colour colour)
{
    area = area + viewOrigin;
    int near = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            near += x < capture.width && y < capture.height && isNear (capture.rgb[(size_t) (y * capture.width + x)], colour, 3);

    // The share is taken over the whole area, e.g. 150 × 90 = 13500 pixels, so 1.0 means every
    // pixel matched.
    return (double) near / (double) area.getWidth() / (double) area.getHeight();
}

// The share of the picture's pixels that the view shows as they are in the picture.
double pictureShareIn (const WindowCapture& capture, const juce::Image& picture)
{
    const auto area = pictureOnPage + viewOrigin;
    int near = 0;

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto at = area.getPosition() + juce::Point<int> (x, y);
            // Each window pixel is compared with the picture pixel at the same offset from the
            // cut-out point, with a wider tolerance (8) than the flat colours get (3).
            near += at.x < capture.width && at.y < capture.height
                 && isNear (capture.rgb[(size_t) (at.y * capture.width + at.x)], picture.getPixelAt (pictureCutOut.x + x, pictureCutOut.y + y), 8);
        }

    return (double) near / (double) area.getWidth() / (double) area.getHeight();
}

// The window as soon as its pixels satisfy the condition, else its last capture.
std::optional<WindowCapture> waitForWindow (const std::function<bool (const WindowCapture&)>& condition)
{
    std::optional<WindowCapture> capture;
    // Captures again on each round until the condition holds or time runs out. The last capture is
    // kept either way, so the checks after it report what was really shown.
    runUntil ([&] {
        capture = captureWindow (windowTitle);
        return capture.has_value() && condition (*capture);
    });
    return capture;
}
} // namespace

TEST_F (WebView, ShowsThePageWithItsEmbeddedPictureInARealWindow)
{
    int size = 0;
    const auto* iconBytes = getResourceByName ("icon_png", size);
    const auto picture = juce::ImageFileFormat::loadFrom (iconBytes, (size_t) size);
    ASSERT_TRUE (picture.isValid());

    ViewWindow window;
    ASSERT_TRUE (showAndWait (window.view, [&] { window.view.showHtml (colourPage); }));

    const auto shown = [&] (const WindowCapture& capture) {
        // The sample areas are inset from the edges: the block spans 20–180 × 20–120, and the page
        // area lies below it and left of the picture.
        return shareOf (capture, { 25, 25, 150, 90 }, blockColour) == 1.0
            && shareOf (capture, { 5, 150, 180, 60 }, pageColour) == 1.0
            && pictureShareIn (capture, picture) > 0.95;
    };

    const auto capture = waitForWindow (shown);
    ASSERT_TRUE (capture.has_value()) << "the window never showed";
    EXPECT_TRUE (writeReviewPicture ("online/web-view", toImage (*capture)));

    EXPECT_EQ (shareOf (*capture, { 25, 25, 150, 90 }, blockColour), 1.0);
    EXPECT_EQ (shareOf (*capture, { 5, 150, 180, 60 }, pageColour), 1.0);
    EXPECT_GT (pictureShareIn (*capture, picture), 0.95);
    // Window rows 0 to 4 across the full width lie in the frame above the view, which starts at
    // row 10.
    EXPECT_EQ (shareOf (*capture, { -10, -10, 500, 5 }, frameColour), 1.0) << "the view stays inside its bounds";
    EXPECT_TRUE (browser.commands.isEmpty());

    // A page that leaves by itself is held where it is, and nothing is opened.
    ASSERT_TRUE (showAndWait (window.view, [&] { window.view.showHtml (leavingPage); }));
    // The page's script asks for that file after 100 ms; the test waits until the view has refused
    // it.
    EXPECT_TRUE (runUntil ([&] { return window.view.refused.contains ("file:///etc/hostname"); }));

    // The whole 480 × 260 view must still show the leaving page's colour.
    const auto held = waitForWindow ([] (const WindowCapture& c) { return shareOf (c, { 0, 0, 480, 260 }, leavingPageColour) == 1.0; });
    ASSERT_TRUE (held.has_value());
    EXPECT_EQ (shareOf (*held, { 0, 0, 480, 260 }, leavingPageColour), 1.0);
    EXPECT_TRUE (browser.commands.isEmpty());
}
