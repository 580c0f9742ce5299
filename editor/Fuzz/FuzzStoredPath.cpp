// A sound track's path as a project stores it: looked up beside the show, then through the "projectFolder"
// setting, and written back. The system is only asked whether a file is there and where a path leads;
// nothing is opened. The show and the setting name folders that are not there.
#include "CProjectPaths.h"
#include "CSettings.h"
#include "CSoundTrackNotice.h"
#include "FuzzSupport.h"

#include <climits>
#include <cstdlib>

namespace
{
juce::String systemPath (const juce::File& file)
{
    char resolved[PATH_MAX];
    return ::realpath (file.getFullPathName().toRawUTF8(), resolved) != nullptr ? juce::String::fromUTF8 (resolved) : juce::String();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzSupport::engine();
    static const bool placed = [] {
        CProjectPaths::setProjectFile (juce::File ("/nonexistent-tavlo-fuzz/shows/a/show.dmx"));
        CSettings::getInstance()->setValue ("projectFolder", "/nonexistent-tavlo-fuzz/sets");
        return true;
    }();
    juce::ignoreUnused (placed);

    const auto text = CUTF8::decode (data, size);
    const CProjectPaths::LookupRecord record;
    const auto file = CProjectPaths::resolve (text);
    FuzzSupport::require (record.getLookups().size() == (text.isEmpty() ? 0 : 1));
    CSoundTrackNotice::describe (record.getLookups());
    if (file == juce::File())
        return 0;

    // Never a path the working folder would complete.
    FuzzSupport::require (file.getFullPathName().startsWithChar ('/'));
    const bool found = file.existsAsFile();
    FuzzSupport::require (found == (record.getLookups()[0].outcome != CProjectPaths::Lookup::Outcome::notFound));

    // Not found: written back as it was read. Found: written so that it leads to the same file.
    const auto stored = CProjectPaths::toStoredPath (file);
    if (! found)
        FuzzSupport::require (stored == text);
    else
        FuzzSupport::require (systemPath (CProjectPaths::resolve (stored)) == systemPath (file));
    return 0;
}
