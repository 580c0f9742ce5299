#include "CCopyNameHolder.h"

#include <juce_events/juce_events.h>

#include <thread>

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

void CCopyNameHolder::reserve (const juce::File& own, std::function<void (const juce::File& held)> onTaken)
{
    // Left to end by itself: a backup disk that stalls holds back neither the window nor the end of the console
    // (the lock goes with the process). The holder lives as long as the thread.
    std::thread (reserveInTurn (own, std::move (onTaken))).detach();
}

std::function<void()> CCopyNameHolder::reserveInTurn (const juce::File& own, std::function<void (const juce::File& held)> onTaken)
{
    const auto wish = ++wishes;
    return [holder = shared_from_this(), own, wish, onTaken = std::move (onTaken)]
    {
        juce::File held;
        {
            const std::lock_guard<std::mutex> folder (holder->folderMutex);
            if (holder->wishes.load() != wish)
                return;
            held = holder->lock.hold (own);
            const std::lock_guard<std::mutex> answer (holder->answerMutex);
            holder->ownName = own;
            holder->heldName = held;
            holder->numbered = holder->lock.holdsANumberedName();
        }
        // Refused once the console is quitting. The name goes with the holder's owner: the message does not keep it.
        juce::MessageManager::callAsync ([weakHolder = std::weak_ptr<CCopyNameHolder> (holder), own, held, wish, onTaken]
        {
            if (const auto current = weakHolder.lock(); current != nullptr && current->wishes.load() == wish
                                                        && current->getHeld (own) == held)
                onTaken (held);
        });
    };
}

void CCopyNameHolder::releaseSoon()
{
    std::thread (releaseInTurn()).detach();
}

std::function<void()> CCopyNameHolder::releaseInTurn()
{
    const auto wish = ++wishes;
    return [holder = shared_from_this(), wish]
    {
        const std::lock_guard<std::mutex> folder (holder->folderMutex);
        if (holder->wishes.load() != wish)
            return;
        holder->lock.release();
        const std::lock_guard<std::mutex> answer (holder->answerMutex);
        holder->ownName = holder->heldName = juce::File();
        holder->numbered = false;
    };
}

juce::File CCopyNameHolder::getOwnNameHeld() const
{
    const std::lock_guard<std::mutex> answer (answerMutex);
    return heldName != juce::File() ? ownName : juce::File();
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
