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
    // Only a regular file is opened: opening a device has effects of its own. Non-blocking and checked
    // again, in case another kind of file took the name meanwhile.
    struct stat named;
    if (::lstat (file.getFullPathName().toRawUTF8(), &named) != 0 || ! S_ISREG (named.st_mode))
        return;
    const int opened = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (opened < 0)
        return;
    struct stat status;
    if (::fstat (opened, &status) == 0 && S_ISREG (status.st_mode) && status.st_ino == named.st_ino && status.st_dev == named.st_dev)
        fd = opened;
    else
        ::close (opened);
}
