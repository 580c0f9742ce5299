#pragma once

#include "CIdentifiedObject.h"

#include <atomic>

// A list of cues played back from an executer.
class CCueList : public CIdentifiedObject
{
public:
    static constexpr int priorityLow = 10;
    static constexpr int priorityNormal = 50;
    static constexpr int priorityHigh = 60;
    static constexpr int prioritySuper = 100;

    explicit CCueList (int cueListID = 0) { id = cueListID; }

    int getPriority() const { return priority; }
    void setPriority (int newPriority) { priority = newPriority; }

    // Level applied to the list's intensity values, 0..1. Read on the render thread.
    float getDimmer() const { return dimmer.load(); }
    void setDimmer (float level) { dimmer.store (level); }

    // Highest takes precedence: intensities of HTP lists merge by maximum. Read on the render thread.
    bool isHTP() const { return htp.load(); }
    void setHTP (bool shouldBeHTP) { htp.store (shouldBeHTP); }

    // Called on the render thread by the change that carries a running cue's progress (0..1). Must not
    // wait for a lock or allocate beyond what posting to the message thread takes.
    virtual void setCueProgress (int cueID, float progress);

    bool isRunning() const { return running.load(); }
    void go();
    void off (bool immediate, bool intensityFirst);

private:
    int priority = priorityNormal;
    std::atomic<float> dimmer { 1.0f };
    std::atomic<bool> htp { true };
    std::atomic<bool> running { false };

    JUCE_DECLARE_WEAK_REFERENCEABLE (CCueList)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCueList)
};
