#pragma once

#include "ScratchFolder.h"

#include <juce_core/juce_core.h>

#include <stdlib.h>
#include <string>

// A folder of the test's own made straight in /tmp, whatever TMPDIR says, and removed with everything in it
// (sockets too) when it goes. For what the test's scratch folder cannot give: a path short enough for a
// socket's address (107 bytes) beside a scratch folder deep in a build folder, and a way that every user can
// pass (/tmp is open to all) where the build lies in a folder closed to others, such as /root.
class SystemTemporaryFolder
{
public:
    explicit SystemTemporaryFolder (const std::string& prefix)
    {
        auto pattern = "/tmp/" + prefix + "-XXXXXX";
        if (mkdtemp (pattern.data()) != nullptr)
            path = pattern;
    }

    ~SystemTemporaryFolder()
    {
        if (! path.empty())
            ScratchFolder::removeAll (path);
    }

    // False when /tmp took no folder.
    bool isValid() const { return ! path.empty(); }
    const std::string& getPath() const { return path; }
    juce::File getFile() const { return path.empty() ? juce::File() : juce::File (path); }

private:
    std::string path;

    SystemTemporaryFolder (const SystemTemporaryFolder&) = delete;
    SystemTemporaryFolder& operator= (const SystemTemporaryFolder&) = delete;
};
