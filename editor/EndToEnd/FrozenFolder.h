#pragma once

#include <juce_core/juce_core.h>

// A folder on a file system of its own, an ext4 image mounted through a loop device, that a test freezes
// (fsfreeze) as a disk that stops answering (a hung share, a stick that stalled) and thaws again. Every
// step runs the system's own tool. Needs root, and a private mount namespace so that nobody else sees the
// mount. Thawed and unmounted when it goes, also when the test failed half-way: whatever still writes there
// must have ended first.
class FrozenFolder
{
public:
    // The image lies at imageFile; the folder is made if missing.
    FrozenFolder (const juce::File& imageFile, const juce::File& folder);
    ~FrozenFolder();

    // Why frozen folders cannot be made here; empty when they can (root in a mount namespace of its own).
    static juce::String whyUnavailable();

    juce::Result mount();
    bool freeze();
    bool thaw();
    bool unmount();

    const juce::File& getFolder() const { return folder; }
    bool isFrozen() const { return frozen; }

private:
    juce::File image, folder;
    bool mounted = false, frozen = false;

    JUCE_DECLARE_NON_COPYABLE (FrozenFolder)
};
