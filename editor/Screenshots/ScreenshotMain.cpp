// Writes a PNG of every registered view: tavlo_screenshots <folder> [name filter, a wildcard].
#include "ScreenshotScenes.h"

#include "CConsoleShell.h"
#include "CDisplayChoice.h"
#include "CLookAndFeel.h"
#include "ScratchFolder.h"

#include <iostream>

std::vector<ScreenshotScene>& ScreenshotScene::all()
{
    static std::vector<ScreenshotScene> scenes;
    return scenes;
}

namespace
{
bool writeScene (const ScreenshotScene& scene, const juce::File& folder)
{
    auto view = scene.build();
    if (view == nullptr)
        return false;

    // An empty size keeps the size the builder gave.
    if (! scene.size.isEmpty())
        view->setBounds (scene.size.withZeroOrigin());
    // Let views that lay out or fill themselves asynchronously settle first.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    auto image = view->createComponentSnapshot (view->getLocalBounds(), true, 1.0f);
    auto file = folder.getChildFile (scene.name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 2)
    {
        std::cerr << "usage: tavlo_screenshots <folder> [name filter]\n";
        return 2;
    }

    // The pictures never touch the operator's real settings, and the copies of shows the scenes open go
    // with the rest when the tool ends: a folder of this run's own, however many users run the tool.
    const ScratchFolder scratch ("tavlo-screenshots", "home");
    if (! scratch.isValid())
        return 1;
    // The pictures are painted on the display DISPLAY names (tools/screenshots.sh starts one where there is
    // none), never on whatever server runs at ":0".
    CDisplayChoice::onlyTheNamedDisplay();
    // As a standalone application JUCE initialises Xlib for threads and ignores X errors.
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juce;
    CLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    // Notices and the Saving box, as the console hands them to its session at start.
    CConsoleShell::handOver();

    juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();
    const juce::String filter = argc > 2 ? argv[2] : "*";

    int failed = 0, written = 0;
    for (auto& scene : ScreenshotScene::all())
    {
        if (! scene.name.matchesWildcard (filter, true))
            continue;
        if (writeScene (scene, folder))
            ++written;
        else
        {
            std::cerr << "could not write " << scene.name << "\n";
            ++failed;
        }
    }

    std::cout << written << " screenshots written to " << folder.getFullPathName() << "\n";
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::DeletedAtShutdown::deleteAll();
    return failed == 0 ? 0 : 1;
}
