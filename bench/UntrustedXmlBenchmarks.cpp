#include "RepeatedText.h"
#include "UntrustedXml.h"

#include <benchmark/benchmark.h>

#include <string>

// Reading outside XML costs time in proportion to its size, for the inputs that take JUCE's
// own parser quadratic time (entity references in one attribute) and for wide documents.
namespace
{
void parseAndCount (benchmark::State& state, const std::string& text)
{
    for (auto _ : state)
    {
        auto xml = parseUntrustedXml (text.data(), text.size(), text.size());

        if (xml == nullptr)
        {
            state.SkipWithError ("the text was refused");
            return;
        }

        benchmark::DoNotOptimize (xml.get());
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) text.size());
    state.SetComplexityN (state.range (0));
}

void BM_UntrustedXml_EntitiesInOneAttribute (benchmark::State& state)
{
    parseAndCount (state, "<Glockwave><Program Name=\"" + repeated ("&amp;", state.range (0)) + "\"/></Glockwave>");
}

void BM_UntrustedXml_SiblingElements (benchmark::State& state)
{
    parseAndCount (state, "<Glockwave>" + repeated ("<Parameter ID=\"sld_Volume\" Value=\"0.5\"/>", state.range (0)) + "</Glockwave>");
}
} // namespace

BENCHMARK (BM_UntrustedXml_EntitiesInOneAttribute)->RangeMultiplier (4)->Range (1 << 12, 1 << 20)->Complexity()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_UntrustedXml_SiblingElements)->RangeMultiplier (4)->Range (1 << 10, 1 << 16)->Complexity()->Unit (benchmark::kMillisecond);
