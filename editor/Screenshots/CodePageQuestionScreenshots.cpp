// The question asked before a profile or controller page is left with text its Save has not taken, and the box
// of a text its entry refused when Save Project took it.
#include "ScreenshotScenes.h"

#include "CCodePageDialogs.h"
#include "CCodePageQuestion.h"
#include "CControllerSettings.h"

namespace
{
const ScreenshotScene::Registrar controller { "code-page-question", {}, []
{
    return std::make_unique<CCodePageQuestion> ("the controller \"APC mini (stage left, second fader bank)\"");
} };
const ScreenshotScene::Registrar profile { "code-page-question-profile", {}, []
{
    return std::make_unique<CCodePageQuestion> ("the fixture profile \"3 - generic: moving head spot 16 bit\"");
} };
const ScreenshotScene::Registrar refusedAtSave { "code-page-refused-at-save", {}, []
{
    const CCodePageDialogs::RefusalNote note ("The show was not saved.");
    auto box = std::make_unique<juce::AlertWindow> ("JSON parsing error",
                                                    CCodePageDialogs::withRefusalNote ("14:3: error: Text after the end of the value"),
                                                    juce::MessageBoxIconType::NoIcon);
    box->addButton ("OK", 1);
    return box;
} };
const ScreenshotScene::Registrar ranOutOfTime { "code-page-script-ran-out-of-time", {}, []
{
    auto box = std::make_unique<juce::AlertWindow> ("Script ran out of time",
                                                    CControllerSettings::describeTimeOut ("Line 4, column 7 : Execution timed-out"),
                                                    juce::MessageBoxIconType::NoIcon);
    box->addButton ("OK", 1);
    return box;
} };
} // namespace
