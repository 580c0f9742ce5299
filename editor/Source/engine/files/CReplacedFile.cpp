#include "CReplacedFile.h"

#include "CRegularFileReader.h"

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
    // Only a regular file is opened: opening a device has effects of its own.
    fd = CRegularFileReader::openRegular (file, false).fd;
}
