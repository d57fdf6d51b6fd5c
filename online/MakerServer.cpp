/*
 * Builds server addresses by appending a fixed page path, or a picture path, to a root with
 * nothing inserted between them, so the root must end in "/". An empty root gives an empty address
 * for each.
 */
#include "MakerServer.h"

namespace MakerServer
{
namespace
{
juce::String onRoot (const juce::String& serverRoot, const juce::String& path)
{
    return serverRoot.isEmpty() ? juce::String() : serverRoot + path;
}
} // namespace

juce::String notificationsAddress (const juce::String& serverRoot)
{
    return onRoot (serverRoot, "check_notifications.asp");
}

juce::String catalogueAddress (const juce::String& serverRoot)
{
    return onRoot (serverRoot, "promo/getxml.asp");
}

juce::String pictureAddress (const juce::String& serverRoot, const juce::String& picturePath)
{
    return onRoot (serverRoot, picturePath);
}
} // namespace MakerServer
