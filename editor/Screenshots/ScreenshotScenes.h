#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// One picture that tools/screenshots.sh writes: a view built on the demo show, laid out at a size of its
// own (or, when that is empty, at the size the builder gave it) and painted into <folder>/<name>.png.
// Scene files register themselves at start-up:
//
//     static const ScreenshotScene::Registrar knobs { "control-view-position", { 800, 400 },
//                                                      [] { return std::make_unique<CControlView>(); } };
struct ScreenshotScene
{
    using Builder = std::function<std::unique_ptr<juce::Component>()>;

    juce::String name;
    juce::Rectangle<int> size;
    Builder build;

    static std::vector<ScreenshotScene>& all();

    struct Registrar
    {
        Registrar (const juce::String& name, juce::Rectangle<int> size, Builder build)
        {
            all().push_back ({ name, size, std::move (build) });
        }
    };
};
