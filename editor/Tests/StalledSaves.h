#pragma once

#include "CProjectSaver.h"
#include "CSaveWait.h"
#include "TestDeadline.h"
#include "TestHelpers.h"

#include <atomic>
#include <functional>
#include <memory>

// Holds back every save queued while it lives, as a stalled disk or a hung share does, until released; each
// save then writes its file as usual. A save is never held beyond a hang's deadline. Given which, only the
// saves whose file it takes are held (a stalled backup disk, a stalled show folder): it is asked on the
// workers, once per save, in the order each worker writes them.
class StalledSaves
{
public:
    using Which = std::function<bool (const juce::File& target)>;

    explicit StalledSaves (Which which = {})
    {
        CProjectSaver::setWriter ([gate = gate, which = std::move (which)] (const juce::File& target, const CJSONSnapshot& snapshot,
                                                                          CReplacedFile& replaced)
        {
            if (! which || which (target))
            {
                ++gate->held;
                gate->open.wait (TestDeadline::hangMs);
            }
            return CProjectSaver::writeFile (target, snapshot, replaced);
        });
    }

    // The saves of the files in a folder: a stalled disk under it.
    static Which inFolder (const juce::File& folder)
    {
        return [folder] (const juce::File& target) { return target.isAChildOf (folder); };
    }

    ~StalledSaves()
    {
        release();
        CProjectSaver::setWriter ({});
    }

    // The disk answers again: saves held and saves to come are written.
    void release() { gate->open.signal(); }
    // Until the worker holds a save back.
    bool waitUntilHeld (int saves = 1) const
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
        while (gate->held.load() < saves)
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::Thread::sleep (1);
        }
        return true;
    }

private:
    struct Gate
    {
        juce::WaitableEvent open { true };
        std::atomic<int> held { 0 };
    };
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
};

// Answers the wait for a save that takes long as the operator at the "Saving ..." box would: the message loop
// runs while it is shown, whileShown runs once in it, and then the save either ends or the operator stops
// waiting. Records what each wait named.
class SaveWaitAnswers
{
public:
    SaveWaitAnswers()
    {
        CSaveWait::setHandler ([this] (const juce::String& saving, const std::function<bool()>& done)
        {
            shown.add (saving);
            if (whileShown)
                whileShown();
            if (stopWaiting)
                return false;
            return TestHelpers::pumpMessagesUntil (done);
        });
    }

    ~SaveWaitAnswers() { CSaveWait::setHandler ({}); }

    std::function<void()> whileShown;
    bool stopWaiting = false;
    juce::StringArray shown;
};
