// Whether an open offers a show's own auto-saved copy that is newer than its file (CAutoSavedCopies::find), on
// real files: the input's first byte says where it splits into the file's text and the copy's. A copy whose
// bytes are the file's is never offered; one whose bytes differ from the file's in anything but the line naming
// the file it was made for always is; and looking changes neither file.
#include "CAutoSavedCopies.h"
#include "CProjectHead.h"
#include "FuzzSupport.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace
{
struct Shows
{
    Shows()
    {
        static const ScratchFolder scratch ("tavlo-fuzz-copies", "home");
        FuzzSupport::require (scratch.isValid());
        const juce::File home (std::getenv ("HOME"));
        file = home.getChildFile ("shows/show.dmx");
        copy = home.getChildFile ("backup/own.dmx");
        FuzzSupport::require (file.getParentDirectory().createDirectory() && copy.getParentDirectory().createDirectory());
    }

    juce::File file, copy;
};

bool write (const juce::File& file, const uint8_t* data, size_t size, long seconds)
{
    if (! file.replaceWithData (data, size))
        return false;
    const timespec times[2] = { { seconds, 0 }, { seconds, 0 } };
    return ::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0) == 0;
}

// The copy's bytes without the first line, in its head, that names the file it was made for, as the console
// writes that line; the bytes as they are when there is none.
std::string withoutMadeForLine (const std::string& copy)
{
    const auto head = copy.substr (0, (size_t) CProjectHead::maxBytes);
    const auto start = head.find ("\n  \"" + std::string (CAutoSavedCopies::madeForKey) + "\": ");
    const auto end = start == std::string::npos ? std::string::npos : head.find ('\n', start + 1);
    if (end == std::string::npos)
        return copy;
    return copy.substr (0, start + 1) + copy.substr (end + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const Shows shows;
    if (size == 0)
        return 0;
    const size_t split = 1 + (size_t) data[0] * (size - 1) / 255;
    // An empty text would remove the file (JUCE writes none): both files hold something.
    if (split <= 1 || split >= size)
        return 0;
    FuzzSupport::require (write (shows.file, data + 1, split - 1, 1000000000L));
    FuzzSupport::require (write (shows.copy, data + split, size - split, 1000000600L));
    const std::string fileBytes ((const char*) data + 1, split - 1), copyBytes ((const char*) data + split, size - split);

    const auto offer = CAutoSavedCopies::find (shows.file, "1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e1e", shows.copy);
    FuzzSupport::require (offer.copy == juce::File() || offer.copy == shows.copy);
    FuzzSupport::require (offer.isOffered() == (copyBytes != fileBytes && withoutMadeForLine (copyBytes) != fileBytes));

    juce::MemoryBlock fileAfter, copyAfter;
    FuzzSupport::require (shows.file.loadFileAsData (fileAfter) && shows.copy.loadFileAsData (copyAfter));
    FuzzSupport::require (fileAfter == juce::MemoryBlock (fileBytes.data(), fileBytes.size())
                          && copyAfter == juce::MemoryBlock (copyBytes.data(), copyBytes.size()));
    return 0;
}
