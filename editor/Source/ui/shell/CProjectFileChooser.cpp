#include "CProjectFileChooser.h"

#include <juce_gui_basics/juce_gui_basics.h>

juce::File CProjectFileChooser::choose (bool forSaving, const juce::File& startFolder)
{
    if (auto& h = handler())
        return h (forSaving, startFolder);
    juce::FileChooser chooser (forSaving ? "Save Project..." : "Open Project...", startFolder, "*.dmx");
    if (forSaving ? chooser.browseForFileToSave (true) : chooser.browseForFileToOpen())
        return chooser.getResult();
    return {};
}

void CProjectFileChooser::setHandler (Handler newHandler)
{
    handler() = std::move (newHandler);
}

CProjectFileChooser::Handler& CProjectFileChooser::handler()
{
    static Handler h;
    return h;
}
