#include "CReplacedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CReplacedFile::~CReplacedFile()
{
    if (fd >= 0)
        ::close (fd);
}

void CReplacedFile::hold (const juce::File& file)
{
    if (fd >= 0)
        return;
    // Non-blocking: a pipe of that name must not stall the save.
    const int opened = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0)
        return;
    struct stat status;
    if (::fstat (opened, &status) == 0 && S_ISREG (status.st_mode))
        fd = opened;
    else
        ::close (opened);
}
