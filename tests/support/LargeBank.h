#pragma once

#include "ParameterTable.h"

#include <cstddef>
#include <string>

// Programs files as large as the bank reads, of one kind of program.
namespace LargeBank
{
// A program as the bank writes it, with all 17 parameters; its volume tells it apart.
inline std::string fullProgram (int id)
{
    std::string text = "  <Program ID=\"" + std::to_string (id) + "\" Name=\"Program " + std::to_string (id)
                       + "\" Description=\"\" Favorite=\"0\"\r\n           ProgramChange=\"-1\">\r\n";

    for (const auto& row : parameterTable)
    {
        const auto value = row.id == "sld_Volume" ? std::to_string ((id % 1000) / 1000.0) : std::string ("0.5");
        text += "    <Parameter ID=\"" + row.id.toStdString() + "\" Name=\"" + row.name.toStdString() + "\" Value=\"" + value + "\"/>\r\n";
    }

    return text + "  </Program>\r\n";
}

// The smallest program the bank lists.
inline std::string minimalProgram (int id)
{
    return "<Program ID=\"" + std::to_string (id) + "\"/>";
}

struct Bank
{
    std::string text;
    int numPrograms = 0;
};

// As many programs as fit in maximumBytes, in a bank that the bank reads.
inline Bank largestBank (std::string (*program) (int), size_t maximumBytes)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Glockwave>\r\n", tail = "</Glockwave>\r\n";
    Bank bank { head, 0 };

    for (;;)
    {
        const auto next = program (bank.numPrograms);

        if (bank.text.size() + next.size() + tail.size() > maximumBytes)
            break;

        bank.text += next;
        ++bank.numPrograms;
    }

    bank.text += tail;
    return bank;
}
} // namespace LargeBank
