/*
 * Asks whether typed text that was not saved on a code page should be saved, discarded or kept
 * while staying on the page. The question goes through a replaceable handler or, without one, a
 * modal AlertWindow. ask maps the box's result number onto Answer.
 */
#include "CCodePageQuestion.h"

namespace
{
// The box's results: 0 is also what a closed box or an ended loop gives.
constexpr int stayResult = 0, takeResult = 1, dropResult = 2;
} // namespace

CCodePageQuestion::CCodePageQuestion (const juce::String& entry)
    : juce::AlertWindow (title, describe (entry), juce::MessageBoxIconType::NoIcon)
{
    // Return takes the text and Escape stays, so neither key can discard it.
    addButton (takeButton, takeResult, juce::KeyPress (juce::KeyPress::returnKey));
    addButton (dropButton, dropResult);
    addButton (stayButton, stayResult, juce::KeyPress (juce::KeyPress::escapeKey));
}

juce::String CCodePageQuestion::describe (const juce::String& entry)
{
    return "The text typed for " + entry + " has not been saved with the page's Save button.\n\n"
           "Save it now, discard it, or stay on the page?";
}

CCodePageQuestion::Answer CCodePageQuestion::ask (const juce::String& entry)
{
    if (auto& custom = handler())
        return custom (entry);

    CCodePageQuestion box (entry);
    const int result = box.runModalLoop();
    // If the loop ended while the box is still modal, the box leaves modal state here before it is
    // destroyed at the end of this function.
    if (box.isCurrentlyModal (false))
        box.exitModalState (stayResult);
    // Result 1 maps to take and 2 to drop. 0, or any other number, maps to stay.
    return result == takeResult ? take : (result == dropResult ? drop : stay);
}

void CCodePageQuestion::setHandler (Handler newHandler)
{
    handler() = std::move (newHandler);
}

CCodePageQuestion::Handler& CCodePageQuestion::handler()
{
    static Handler current;
    return current;
}
