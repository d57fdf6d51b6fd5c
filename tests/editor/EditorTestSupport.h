#pragma once

#include "LayoutTestSupport.h"
#include "PluginProjectAudioProcessorEditor.h"
#include "ProcessorTestSupport.h"
#include "WidgetTestSupport.h"

#include <memory>
#include <vector>

// A processor on a data folder that has never seen the instrument, and the editor the
// processor made for it, as a host would open it.
class EditorTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        processor = makeProcessor();
        editor = openEditor (*processor);
        // The program list's own "ProgramChanged".
        MessageLog::deliver();
    }

    void TearDown() override
    {
        editor = nullptr;
        processor = nullptr;
    }

    static std::unique_ptr<PluginProjectAudioProcessorEditor> openEditor (PluginProjectAudioProcessor& p)
    {
        return std::unique_ptr<PluginProjectAudioProcessorEditor> (dynamic_cast<PluginProjectAudioProcessorEditor*> (p.createEditor()));
    }

    // Saves programs until the bank holds `count` (the factory bank has one), marks the second
    // as a favourite, and lets the editor list them.
    void fillBank (int count)
    {
        {
            const juce::ScopedLock lock (processor->getProgramLock());
            auto& bank = processor->getProgramManager();

            while (bank.getNumPrograms() < count)
                ASSERT_GE (bank.saveProgram ("Program " + juce::String (bank.getNumPrograms() + 1)), 0);

            bank.setProgramAttribute (1, "Favorite", "1");
        }

        editor->refreshProgramList();
        MessageLog::deliver();
    }

    PluginUI& ui() const { return editor->getPluginUI(); }

    juce::Component* find (const juce::String& id, const juce::String& tab) const
    {
        return ui().findComponent (id, ui().findPanel (tab), 0);
    }

    juce::String currentTab() const { return ui().tabs->getCurrentTabName(); }

    // What the controls report to the command handler, which still receives it.
    struct CommandLog
    {
        explicit CommandLog (PluginUI& ui) : interface (ui), handler (ui.onControlEvent)
        {
            ui.onControlEvent = [this] (const juce::String& code, const juce::String& id, double value) {
                events.push_back ({ code, id, value });
                handler (code, id, value);
            };
        }

        ~CommandLog() { interface.onControlEvent = handler; }

        PluginUI& interface;
        std::function<void (const juce::String&, const juce::String&, double)> handler;
        std::vector<LayoutTest::ControlEvent> events;
    };

    std::unique_ptr<PluginProjectAudioProcessor> processor;
    std::unique_ptr<PluginProjectAudioProcessorEditor> editor;
};
