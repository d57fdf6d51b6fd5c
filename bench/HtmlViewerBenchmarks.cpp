#include "OrbHtmlTextEdit.h"

#include <benchmark/benchmark.h>

namespace
{
const char* const helpPages[] = { "help.htm", "help_eula.htm", "help_eula_freeware.htm" };

// A page of about the given size in the help page's mix of text, lists, headings, bold,
// links and pictures: its body over and over.
juce::String generatedPage (int bytes)
{
    const auto body = OrbHtmlTextEdit::loadPage ("help.htm").fromFirstOccurrenceOf ("<body>", false, false)
                                                           .upToFirstOccurrenceOf ("</body>", false, false);
    juce::MemoryOutputStream page;
    page << "<html><body>";

    while ((int) page.getDataSize() < bytes)
        page << body;

    page << "</body></html>";
    return page.toUTF8();
}

// Loading a page as the help tab does: reset, parse, lay out, in the tab's view (1014 by 448,
// touch style). Reported per kilobyte of page, which stays flat when the cost is linear.
void loadPage (benchmark::State& state, const juce::String& page)
{
    OrbHtmlTextEdit view;
    view.setSize (1014, 448);
    view.setLinkTooltipsEnabled (false);
    view.setMobileStyle (true);
    view.setScrollbarShown (false);

    for (auto _ : state)
    {
        view.resetText (true);
        view.parseHtml (page);
        benchmark::DoNotOptimize (view.getContentHeight());
    }

    const auto kilobytes = (double) page.getNumBytesAsUTF8() / 1024.0;
    state.counters["KB"] = kilobytes;
    state.counters["per_KB"] = benchmark::Counter (kilobytes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_HtmlViewerLoadHelpPage (benchmark::State& state)
{
    loadPage (state, OrbHtmlTextEdit::loadPage (helpPages[state.range (0)]));
    state.SetLabel (helpPages[state.range (0)]);
}
BENCHMARK (BM_HtmlViewerLoadHelpPage)->DenseRange (0, 2)->Unit (benchmark::kMillisecond);

void BM_HtmlViewerLoadGeneratedPage (benchmark::State& state)
{
    loadPage (state, generatedPage ((int) state.range (0)));
}
// The first load of a megabyte also pays for the memory it takes: time enough for many loads.
BENCHMARK (BM_HtmlViewerLoadGeneratedPage)->Arg (10 * 1024)->Arg (100 * 1024)->Arg (1024 * 1024)->Unit (benchmark::kMillisecond)->MinTime (2.0);
} // namespace
