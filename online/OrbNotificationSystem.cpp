#include "OrbNotificationSystem.h"

#include "MakerServer.h"
#include "Platform.h"
#include "SafeUrlLauncher.h"
#include "ServerReply.h"
#include "StrictUtf8.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace
{
// The plug-in's four-letter code ("RQZT"), which the news names its products by.
juce::String pluginCode()
{
    const auto code = (juce::uint32) JucePlugin_PluginCode;
    const char letters[] = { (char) (code >> 24), (char) (code >> 16), (char) (code >> 8), (char) code, 0 };
    return letters;
}

// The bell in a design box of 512 units: its body, then the clapper below it.
juce::Path makeBellIcon()
{
    struct Curve
    {
        float c1x, c1y, c2x, c2y, x, y;
    };

    const Curve upToRim[] = {
        { 402.00f, 320.00f, 383.87f, 304.00f, 383.87f, 217.35f },
        { 383.87f, 138.00f, 343.35f, 109.73f, 310.00f, 96.00f },
        { 305.57f, 94.18f, 301.40f, 90.00f, 300.05f, 85.45f },
        { 294.20f, 65.54f, 277.80f, 48.00f, 256.00f, 48.00f },
        { 234.20f, 48.00f, 217.79f, 65.55f, 212.00f, 85.47f },
        { 210.65f, 90.07f, 206.48f, 94.18f, 202.05f, 96.00f },
        { 168.66f, 109.75f, 128.18f, 137.92f, 128.18f, 217.35f },
        { 128.13f, 304.00f, 110.00f, 320.00f, 84.32f, 351.43f },
        { 73.68f, 364.45f, 83.00f, 384.00f, 101.61f, 384.00f },
    };

    juce::Path bell;
    bell.startNewSubPath (427.68f, 351.43f);

    for (const auto& c : upToRim)
        bell.cubicTo (c.c1x, c.c1y, c.c2x, c.c2y, c.x, c.y);

    bell.lineTo (410.49f, 384.00f);
    bell.cubicTo (429.00f, 384.00f, 438.26f, 364.39f, 427.68f, 351.43f);
    bell.closeSubPath();

    bell.startNewSubPath (320.0f, 384.0f);
    bell.lineTo (320.0f, 400.0f);

    for (int i = 1; i <= 64; ++i)
    {
        const auto angle = juce::MathConstants<double>::pi * i / 64.0;
        bell.lineTo ((float) (256.0 + 64.0 * std::cos (angle)), (float) (400.0 + 64.0 * std::sin (angle)));
    }

    bell.lineTo (192.0f, 384.0f);
    bell.setUsingNonZeroWinding (true);
    return bell;
}

// notifications.bin never grows past what its reader takes.
constexpr size_t maximumReadIdsBytes = 1 << 20;

// The bytes of notifications.bin. A FIFO or a device of that name is not read (it could wait
// or never end), nor is a file larger than any list of IDs grows.
std::optional<juce::MemoryBlock> readIdsBytes (const juce::File& file)
{
    auto bytes = platform::readRegularFile (file, maximumReadIdsBytes);
    return bytes.has_value() && bytes->getSize() <= maximumReadIdsBytes ? bytes : std::nullopt;
}

// Calls `use` with every piece of the file between its commas, oldest first, after a
// byte-order mark if there is one. A piece that is not UTF-8 is left out; the others still
// count.
template <typename Use>
void forEachReadIdPiece (const juce::MemoryBlock& bytes, Use&& use)
{
    std::string_view text (static_cast<const char*> (bytes.getData()), bytes.getSize());

    if (text.substr (0, 3) == "\xef\xbb\xbf")
        text.remove_prefix (3);

    if (text.empty())
        return;

    // Most files are text throughout; then no piece needs a look of its own.
    const auto allText = StrictUtf8::isValid (text.data(), text.size());

    for (size_t start = 0;;)
    {
        const auto comma = text.find (',', start);
        const auto piece = text.substr (start, comma == std::string_view::npos ? std::string_view::npos : comma - start);

        if (allText || StrictUtf8::isValid (piece.data(), piece.size()))
            use (piece);

        if (comma == std::string_view::npos)
            return;

        start = comma + 1;
    }
}

// A piece read as the reply's IDs are (juce::String::getIntValue, which is the C library's
// atoi): leading blanks skipped, a '+' or '-', the digits up to the first other character;
// none give 0.
int idOf (std::string_view piece)
{
    const std::string text (piece);
    return juce::CharPointer_UTF8 (text.c_str()).getIntValue32();
}

int textWidthInListFont (const juce::String& text)
{
    return (int) std::ceil (juce::Font (24.0f).getStringWidthFloat (text));
}
} // namespace

OrbNotificationSystem::OrbNotificationSystem (const juce::String& dataFolder, const juce::String& serverRoot)
    : checkUrl (MakerServer::notificationsAddress (serverRoot)),
      readIdsFile (juce::File (dataFolder).getChildFile ("notifications.bin")),
      bellIcon (makeBellIcon())
{
    notificationList = std::make_unique<OrbCustomComboBox> (100, false, true, false);
    // With no server there is nothing to ask, nor a time-out to wait for: an idle instance
    // starts no timer at all.
    if (checkUrl.isNotEmpty())
        request = std::make_unique<AsyncHttpStringGet> (checkUrl, [this] (const juce::String& reply) { parseReply (reply); });
}

OrbNotificationSystem::~OrbNotificationSystem()
{
    notifications.clear();
    request.reset();
    notificationList.reset();
}

bool OrbNotificationSystem::showBellOn (juce::Component& page)
{
    if (notifications.empty())
        return false;

    page.addAndMakeVisible (this);
    setBounds (5, 5, 32, 32);

    notificationList->setBounds (getBounds());
    notificationList->itemHeight = 32;
    fitListWidth();
    page.addAndMakeVisible (notificationList.get());

    shakeAngle = 47.5f;
    shakeAmplitude = 1.0f;
    repaint();
    return true;
}

void OrbNotificationSystem::fitListWidth()
{
    if (const auto* page = getParentComponent())
        notificationList->setItemWidth (std::min (notificationList->getWidthForRows(), page->getWidth() - getRight()));
}

void OrbNotificationSystem::parseReply (const juce::String& reply)
{
    // Error texts and the time-out are no result yet; a later reply is still read.
    if (reply.startsWith ("Error"))
        return;

    const auto xml = ServerReply::parseServerReply (reply);

    if (xml == nullptr || ! readNotifications (*xml) || notifications.empty())
        return;

    if (onNotificationsAvailable)
        onNotificationsAvailable ((int) notifications.size());

    refreshList();
}

bool OrbNotificationSystem::readNotifications (const juce::XmlElement& root)
{
    if (! ServerReply::hasName (root, "Notifications"))
        return false;

    notifications.clear();

    // Read once per reply, so a reply is read in time linear in its entries.
    if (readIdsFile.existsAsFile())
    {
        if (const auto bytes = readIdsBytes (readIdsFile); bytes.has_value() && bytes->getSize() > 0)
        {
            readIds.clear();
            forEachReadIdPiece (*bytes, [this] (std::string_view piece) { readIds.insert (idOf (piece)); });
        }
    }

    const auto isRead = [this] (int id) { return readIds.count (id) != 0; };

    for (const auto* entry : root.getChildIterator())
    {
        if (! ServerReply::hasName (*entry, "Entry"))
            continue;

        const auto productCode = entry->getStringAttribute ("Product_Code");
        const auto osName = entry->getStringAttribute ("OS_Name");
        const auto id = entry->getIntAttribute ("ID", 0);

        if ((productCode.isNotEmpty() && productCode != pluginCode())
            || (osName.isNotEmpty() && ! osName.containsIgnoreCase (platform::desktopFamilyName()))
            || isRead (id))
            continue;

        notifications.push_back ({ id, entry->getStringAttribute ("Date_Time_Created"), entry->getAllSubText(),
                                   entry->getStringAttribute ("Link") });
    }

    return true;
}

void OrbNotificationSystem::refreshList()
{
    notificationList->clear();

    if (notifications.empty())
    {
        const juce::String none ("No new notifications.");
        notificationList->addItem (none, 0, juce::Colour (0x00000000));
        maxTextWidth = textWidthInListFont (none);
        fitListWidth();
        return;
    }

    maxTextWidth = 0;

    // A row's item ID is its place in the list, counted from 1: news IDs need not be unique,
    // and the row chosen must find the entry it shows.
    int row = 0;

    for (const auto& entry : notifications)
    {
        maxTextWidth = std::max (maxTextWidth, textWidthInListFont (entry.text));
        notificationList->addItem (entry.text, ++row, juce::Colour (0x00000000));
    }

    notificationList->onChange = [this] { openSelectedNotification(); };
    fitListWidth();
}

void OrbNotificationSystem::openSelectedNotification()
{
    const auto row = notificationList->selectedId;

    if (row < 1 || (size_t) row > notifications.size())
        return;

    const auto entry = notifications.begin() + (row - 1);

    // Links come from the server: only well-formed web addresses open.
    SafeUrlLauncher::openInBrowser (entry->link);
    markAsRead (entry->id);
    notifications.erase (entry);
    refreshList();
    repaint();
}

void OrbNotificationSystem::markAsRead (int id)
{
    // A folder of that name, or a file that cannot be written, keeps nothing: the item comes
    // back at the next start.
    if (! readIdsFile.existsAsFile())
    {
        if (readIdsFile.create().wasOk())
            readIdsFile.appendText (juce::String (id), false, false, nullptr);

        return;
    }

    const auto bytes = readIdsBytes (readIdsFile);
    std::vector<std::string_view> pieces;

    if (bytes.has_value())
        forEachReadIdPiece (*bytes, [&pieces] (std::string_view piece) { pieces.push_back (piece); });

    // An ID is recorded once, however many items carry it or instances choose it.
    if (std::any_of (pieces.begin(), pieces.end(), [id] (std::string_view piece) { return idOf (piece) == id; }))
        return;

    const auto newId = std::to_string (id);
    pieces.push_back (newId);

    // Past the size its reader takes the file would count as holding no ID at all: the oldest
    // IDs make room for the newest.
    auto size = pieces.size() - 1;
    for (const auto piece : pieces)
        size += piece.size();

    auto first = pieces.begin();
    for (; size > maximumReadIdsBytes; ++first)
        size -= first->size() + 1;

    std::string text;
    text.reserve (size);

    for (auto piece = first; piece != pieces.end(); ++piece)
        text.append (piece == first ? "" : ",").append (*piece);

    readIdsFile.replaceWithData (text.data(), text.size());
}

void OrbNotificationSystem::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();
    const juce::PathStrokeType line (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    g.setColour (juce::Colour (0xffa0a0a0));
    bellIcon.applyTransform (bellIcon.getTransformToScaleToFit (juce::Rectangle<float> (2.0f, 2.0f, (float) (width - 4), (float) (height - 4)), true));

    if (shakeAmplitude > 0.01f)
    {
        g.strokePath (bellIcon, line, juce::AffineTransform::rotation (0.2f * std::sin (shakeAngle), (float) (width / 2), 0.0f));
        shakeAngle -= shakeAmplitude;
        shakeAmplitude -= 0.01f;
        repaint();
        return;
    }

    g.strokePath (bellIcon, line);

    if (notifications.empty())
        return;

    // A count too wide for the disc stretches it leftwards into a pill, at most as wide as the
    // bell; beyond that its text gets smaller. It is never cut to an ellipsis.
    const auto count = notifications.size() > 999 ? juce::String ("999+") : juce::String ((int) notifications.size());
    constexpr float narrowest = 0.7f;
    juce::Font font ((float) (height / 2 - 2), juce::Font::bold);
    const auto textWidth = font.getStringWidthFloat (count) * narrowest + 2.0f;
    const auto badgeWidth = juce::jlimit (width / 2, width, (int) std::ceil (textWidth));
    const juce::Rectangle<int> badge (width - badgeWidth, 0, badgeWidth, height / 2);

    if (textWidth > (float) badge.getWidth())
        font.setHeight (font.getHeight() * (float) badge.getWidth() / textWidth);

    g.setColour (juce::Colour (0xffff0000));
    g.fillRoundedRectangle (badge.toFloat(), (float) badge.getHeight() / 2.0f);
    g.setColour (juce::Colour (0xffffffff));
    g.setFont (font);
    g.drawFittedText (count, badge, juce::Justification::centred, 1, narrowest);
}
