#include "CDialogNameNotText.h"

#include "CCommandLinePath.h"

namespace juce
{
// Defined by the console's change to JUCE's Linux file chooser (cmake/juce-patches).
bool juce_takeLinuxFileChooserNameNotText (MemoryBlock& bytes);
} // namespace juce

void CDialogNameNotText::forget()
{
    take();
}

std::optional<std::string> CDialogNameNotText::take()
{
    juce::MemoryBlock bytes;
    if (! juce::juce_takeLinuxFileChooserNameNotText (bytes))
        return std::nullopt;
    return std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

juce::String CDialogNameNotText::takeRefusal()
{
    const auto name = take();
    return name ? CCommandLinePath::notText (*name).getErrorMessage() : juce::String();
}
