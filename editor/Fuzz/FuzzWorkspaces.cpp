// The workspace part of a project: workspaces, their panels and each panel's saved object.
#include "CTabbedView.h"
#include "FuzzSupport.h"

namespace
{
juce::String save (CTabbedView& tabs)
{
    auto* project = new juce::DynamicObject();
    juce::var holder (project);
    tabs.saveWorkspaces (project);
    return juce::JSON::toString (holder);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzSupport::engine();
    const auto json = FuzzSupport::json (data, size);

    CTabbedView tabs;
    tabs.setSize (1200, 800);
    tabs.loadWorkspaces (json);
    const auto written = save (tabs);

    // What it writes reads back to the same text.
    CTabbedView again;
    again.setSize (1200, 800);
    again.loadWorkspaces (juce::JSON::parse (written));
    FuzzSupport::require (save (again) == written);
    return 0;
}
