#pragma once

#include "EmbeddedResources.h"
#include "LayoutResources.h"
#include "RepeatedText.h"

#include <string>
#include <vector>

// Layout documents that a typo or a damaged include could make: texts that JUCE's own XML
// parser never finishes or over-reads, expressions that took cubic time, radii and sizes
// that took minutes to paint or crashed, and a document that includes itself.
namespace HostileLayouts
{
inline std::string page (const std::string& parameters, const std::string& size = "Width=\"1024\" Height=\"512\"")
{
    return "<Product Name=\"Hostile\" " + size + "><MainWindow><Panel ID=\"panel_main\" Name=\"MAIN\">" + parameters
         + "</Panel></MainWindow></Product>";
}

inline std::string control (const std::string& type, const std::string& attributes, const std::string& style = "")
{
    return "<Parameter ID=\"hostile\" Type=\"" + type + "\" " + attributes + "><" + type + " " + style + "/></Parameter>";
}

// Labels itself and includes itself 14 times, in a row: within the depth limit alone,
// 41,370 nested interfaces.
inline std::string selfIncluding()
{
    std::string parameters = "<Parameter ID=\"lbl_Self\" Type=\"Label\" PosX=\"0\" PosY=\"0\" Width=\"60\" Height=\"20\"><Label/>self</Parameter>";

    for (int i = 0; i < 14; ++i)
        parameters += "<Parameter ID=\"inc\" Type=\"Include\" PosX=\"" + std::to_string (70 * i) + "\" PosY=\"30\" Width=\"64\" Height=\"120\">"
                      "<Include File=\"self.xml\"/></Parameter>";

    return page (parameters);
}

// The embedded resources and "self.xml".
inline LayoutResources resources()
{
    return LayoutResources ([] (const char* name, int& size) -> const char*
    {
        static const auto self = selfIncluding();

        if (std::string (name) == "self_xml")
        {
            size = (int) self.size();
            return self.data();
        }

        return getResourceByName (name, size);
    });
}

struct Case
{
    const char* what;
    std::string text;
};

inline std::vector<Case> cases()
{
    return {
        { "a processing instruction followed by text", "<Product><?" "?>x" },
        { "30,000 nested elements", "<Product>" + repeated ("<a>", 30000) + repeated ("</a>", 30000) + "</Product>" },
        { "a name of 150,000 &amp;", "<Product Name=\"" + repeated ("&amp;", 150000) + "\"/>" },
        { "a Width of 3,000 letters", page (control ("TextButton", "PosX=\"0\" PosY=\"0\" Width=\"" + std::string (3000, 'w') + "\" Height=\"30\"")) },
        { "a Height of 6,000 letters", page (control ("TextButton", "PosX=\"0\" PosY=\"0\" Width=\"30\" Height=\"" + std::string (6000, 'h') + "\"")) },
        { "a shadow radius of 2,000", page (control ("TextButton", "PosX=\"100\" PosY=\"100\" Width=\"200\" Height=\"100\" Shadow=\"0xFF000000,2000,0,0\"")) },
        { "a shadow radius of 100,000", page (control ("TextButton", "PosX=\"100\" PosY=\"100\" Width=\"200\" Height=\"100\" Shadow=\"0xFF000000,100000,3,3\"")) },
        { "a vuMeter3 of 100,000 by 100,000", page (control ("vuMeter3", "PosX=\"0\" PosY=\"0\" Width=\"100000\" Height=\"100000\"")) },
        { "an interface of 100,000 by 100,000", page ("", "Width=\"100000\" Height=\"100000\"") },
        { "a document that includes itself 14 times", selfIncluding() },
    };
}
} // namespace HostileLayouts
