// The box shown while a quit, New or Open waits for a save that the disk holds back, naming the demo show's
// file and its auto-saved copy; and while a stop request waits for its copy, saying what a further request
// costs.
#include "ScreenshotScenes.h"

#include "CSavingBox.h"

namespace
{
std::unique_ptr<juce::Component> savingBox (const juce::String& saving)
{
    return std::make_unique<CSavingBox> (saving, [] { return false; });
}

const ScreenshotScene::Registrar show { "saving-box", {}, []
{
    return savingBox ("Saving \"demo.dmx\" ...\n/media/operator/USB STICK/shows/2026 spring tour/demo.dmx");
} };
const ScreenshotScene::Registrar copy { "saving-box-auto-saved-copy", {}, []
{
    return savingBox ("Saving the auto-saved copy of \"demo.dmx\" ...\n"
                      "/home/operator/.config/TavloDMX/backup/26b686571d36de4fe3534ebbf80e91c8.dmx");
} };
const ScreenshotScene::Registrar stopRequest { "saving-box-stop-request", {}, []
{
    return savingBox ("Saving the auto-saved copy of \"demo.dmx\" ...\n"
                      "/home/operator/.config/TavloDMX/backup/26b686571d36de4fe3534ebbf80e91c8.dmx\n\n"
                      "A further stop request ends TavloDMX at once, and the changes of \"demo.dmx\" are then lost.");
} };
} // namespace
