#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

// The system's web view showing a page compiled into the program. Each page is written,
// with its pictures inlined, into a file of the view's own private folder, and the view is
// sent there. The folder goes with the view. Links that lead out of the program open in
// the user's browser through the safe launcher; the view itself goes nowhere else.
class OrbCustomWebBrowser : public juce::WebBrowserComponent
{
public:
    explicit OrbCustomWebBrowser (const Options& options = Options {});
    ~OrbCustomWebBrowser() override;

    // Shows the embedded page with this file name (an empty page when there is none).
    void loadPage (const juce::String& pageName);

    // Writes the page into a new file of this view's folder and shows it.
    void showHtml (const juce::String& pageText);

    // This view's own folder inside getTempContentFolder(); invalid when it could not be made.
    const juce::File& getPageFolder() const noexcept { return pageFolder; }

    // The page with each picture source that names an embedded picture replaced by a data
    // address (at the first place where the source's text occurs in the page).
    static juce::String inlineImages (const juce::String& pageText);

    // The data address of the embedded picture that the source names, or the source itself.
    static juce::String imageSourceToDataUri (const juce::String& source);

    // The bytes of the embedded file named by the path's last part; empty when there is none.
    static juce::MemoryBlock loadResourceData (const juce::String& path);

    // The folder that holds the views' page folders, in the user's private temporary folder;
    // invalid when there is none.
    static juce::File getTempContentFolder();

    // True once the page it was last sent to has finished loading (at first, the blank page
    // every view starts with). JUCE's Linux view hangs when it is destroyed while a load
    // still reports to it, so whoever can wait for this before destroying a view does.
    bool hasFinishedLoading() const noexcept { return finishedLoading; }

    bool pageAboutToLoad (const juce::String& newURL) override;
    void pageFinishedLoading (const juce::String& url) override;
    void newWindowAttemptingToLoad (const juce::String& newURL) override;

private:
    class WindowWatch;

    bool isOwnPage (const juce::String& url) const;
    void showUrl (const juce::String& url);
    void keepWebKitWindowFromClosingWindow();

    juce::File pageFolder;
    juce::String loadingUrl { "about:blank" };
    bool finishedLoading = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbCustomWebBrowser)
};
