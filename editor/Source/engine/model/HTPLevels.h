#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

class CCueList;

// The latest level of each HTP cue list met in one evaluation of a stack. A stack holds few lists, so the
// first few are kept on the stack of the render; more spill into the value's reserved scratch vector.
class HTPLevels
{
public:
    // How many lists are kept on the stack before any spills.
    static constexpr int numKeptAside = 4;

    // The spill vector is left untouched until a list spills: most renders never reach its memory.
    explicit HTPLevels (std::vector<std::pair<const CCueList*, float>>& spill_) : spill (spill_) {}

    void setLevel (const CCueList* list, float level)
    {
        for (int i = 0; i < numNear; ++i)
            if (near[i].first == list)
            {
                near[i].second = level;
                return;
            }

        if (spilled)
            for (auto& entry : spill)
                if (entry.first == list)
                {
                    entry.second = level;
                    return;
                }

        if (numNear < numKeptAside)
        {
            near[numNear++] = { list, level };
            return;
        }

        if (! spilled)
        {
            spill.clear(); // what an earlier render left
            spilled = true;
        }
        spill.emplace_back (list, level); // capacity reserved by addChange
    }

    bool isEmpty() const { return numNear == 0; }

    float getHighest() const
    {
        float highest = 0.0f;
        for (int i = 0; i < numNear; ++i)
            highest = juce::jmax (highest, near[i].second);
        if (spilled)
            for (const auto& entry : spill)
                highest = juce::jmax (highest, entry.second);
        return highest;
    }

private:
    std::pair<const CCueList*, float> near[numKeptAside];
    int numNear = 0;
    bool spilled = false;
    std::vector<std::pair<const CCueList*, float>>& spill;
};
