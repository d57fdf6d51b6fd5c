#pragma once

#include "AsyncHttpStringGet.h"
#include "OrbCustomComboBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

// The maker's news for this instrument: asks the server once, when it is made, and keeps
// the items meant for this product and desktop family that the user has not read yet. It
// paints a bell, with a red badge counting the unread items, that shakes when first shown;
// its list (an invisible menu-mode box over the bell) offers the item texts. Choosing one
// opens that item's link in the browser and records its ID, once, in "notifications.bin" in
// the data folder, so it is not offered again. That file keeps the newest IDs within the
// megabyte its reader takes, and only the IDs that are UTF-8 text count.
class OrbNotificationSystem : public juce::Component
{
public:
    struct NotificationEntry
    {
        int id = 0;
        juce::String dateTimeCreated;
        juce::String text;
        juce::String link;
    };

    // The data folder ends with the path separator. The request starts at once and never
    // holds up the caller; with an empty server root nothing is requested.
    OrbNotificationSystem (const juce::String& dataFolder, const juce::String& serverRoot);
    ~OrbNotificationSystem() override;

    // Called with the number of unread items when the reply brought one or more.
    std::function<void (int count)> onNotificationsAvailable;

    // The drop-down list; whoever shows the bell sizes it and makes it the bell's sibling.
    std::unique_ptr<OrbCustomComboBox> notificationList;

    // The unread items, in reply order.
    std::vector<NotificationEntry> notifications;

    // Phase of the shake, and its decrement per frame: the bell shakes while the amplitude
    // is above 0.01. Setting 47.5 and 1.0 starts a shake of about 99 frames.
    float shakeAngle = 0.0f;
    float shakeAmplitude = 0.0f;

    // The widest item text in pixels, in a plain 24-pixel font.
    int maxTextWidth = 0;

    // What an editor does on "ShowNotifications": when there are unread items, puts the bell
    // at (5, 5, 32, 32) on the page with its list over it (rows of 32 pixels, as wide as the
    // widest row needs within the page, after every change) and starts the shake. False when
    // there is nothing to show.
    bool showBellOn (juce::Component& page);

    void paint (juce::Graphics& g) override;

    const juce::File& getReadIdsFile() const noexcept { return readIdsFile; }

private:
    void parseReply (const juce::String& reply);
    // False when the document is not news; otherwise the unread items replace the list's.
    bool readNotifications (const juce::XmlElement& root);
    void refreshList();
    void fitListWidth();
    void openSelectedNotification();
    void markAsRead (int id);

    juce::String checkUrl;
    juce::File readIdsFile;
    // The IDs of the last non-empty notifications.bin read.
    std::unordered_set<int> readIds;
    juce::Path bellIcon;
    std::unique_ptr<AsyncHttpStringGet> request;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbNotificationSystem)
};
