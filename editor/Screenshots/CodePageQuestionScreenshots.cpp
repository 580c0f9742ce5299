// The question asked before a profile or controller page is left with text its Save has not taken.
#include "ScreenshotScenes.h"

#include "CCodePageQuestion.h"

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
} // namespace
