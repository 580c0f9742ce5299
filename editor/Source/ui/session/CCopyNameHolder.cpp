#include "CCopyNameHolder.h"

juce::File CCopyNameHolder::take (const juce::File& own)
{
    const std::lock_guard<std::mutex> folder (folderMutex);
    const auto held = lock.hold (own);
    const std::lock_guard<std::mutex> answer (answerMutex);
    ownName = own;
    heldName = held;
    numbered = lock.holdsANumberedName();
    return held;
}

void CCopyNameHolder::release()
{
    const std::lock_guard<std::mutex> folder (folderMutex);
    // The lock goes with the descriptor; nothing is written.
    lock.release();
    const std::lock_guard<std::mutex> answer (answerMutex);
    ownName = heldName = juce::File();
    numbered = false;
}

juce::File CCopyNameHolder::getHeld (const juce::File& own) const
{
    const std::lock_guard<std::mutex> answer (answerMutex);
    return own != juce::File() && own == ownName ? heldName : juce::File();
}

bool CCopyNameHolder::holdsANumberedName() const
{
    const std::lock_guard<std::mutex> answer (answerMutex);
    return numbered;
}
