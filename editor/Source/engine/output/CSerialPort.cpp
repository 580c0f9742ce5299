/*
 * Opens, configures and writes a serial device through POSIX calls. open uses stat to check that
 * the path names a terminal device, then opens it non-blocking. It uses fstat to check that the
 * opened file is the same device, then sets 57600 baud, 8N1, raw, with no flow control. fd stays
 * -1 until all of that succeeds. write and waitUntilWritable let a writer loop push bytes without
 * blocking and wait with a timeout. hasHungUp polls for an unplugged device without waiting.
 */
#include "CSerialPort.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace
{
// Reads errno, so it must be called before any other system call can change it.
juce::String systemError() { return juce::String (std::strerror (errno)); }

// Pseudo-terminal slaves have majors 136..143 and no entry in sysfs; every other terminal device is of
// the sysfs class "tty".
bool isTerminalDevice (const struct stat& info)
{
    if (! S_ISCHR (info.st_mode))
        return false;

    const auto deviceMajor = major (info.st_rdev);
    if (deviceMajor >= 136 && deviceMajor <= 143)
        return true;

    const auto link = "/sys/dev/char/" + juce::String (deviceMajor) + ":" + juce::String (minor (info.st_rdev)) + "/subsystem";
    char target[256] {};
    // readlink does not terminate the string, so one byte is kept spare and the returned length is
    // used; a missing link gives -1 and false.
    const auto length = ::readlink (link.toRawUTF8(), target, sizeof (target) - 1);
    return length > 0 && juce::String (target, (size_t) length).endsWith ("/tty");
}

bool configure (int fd)
{
    termios settings {};
    if (::tcgetattr (fd, &settings) != 0)
        return false;

    ::cfmakeraw (&settings);
    // 8 data bits, no parity, one stop bit and no hardware handshake; CLOCAL ignores the modem
    // lines so the device works without carrier.
    settings.c_cflag &= (tcflag_t) ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= (tcflag_t) (CS8 | CLOCAL | CREAD);
    settings.c_iflag &= (tcflag_t) ~(IXON | IXOFF | IXANY);
    // VMIN and VTIME at 0 make a read return at once with whatever is there.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (::cfsetispeed (&settings, B57600) != 0 || ::cfsetospeed (&settings, B57600) != 0)
        return false;

    return ::tcsetattr (fd, TCSANOW, &settings) == 0;
}
} // namespace

CSerialPort::CSerialPort() = default;

CSerialPort::~CSerialPort()
{
    close();
}

bool CSerialPort::open (const juce::String& path)
{
    close();
    lastError = {};

    if (path.isEmpty())
    {
        lastError = "No serial port chosen";
        return false;
    }

    struct stat info {};
    if (::stat (path.toRawUTF8(), &info) != 0)
    {
        lastError = errno == ENOENT ? "Serial port " + path + " does not exist"
                                    : "Serial port " + path + ": " + systemError();
        return false;
    }

    if (! isTerminalDevice (info))
    {
        lastError = path + " is not a serial port";
        return false;
    }

    // Non-blocking, so that neither a missing carrier nor a stalled device holds the caller.
    const int opened = ::open (path.toRawUTF8(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0)
    {
        lastError = errno == EBUSY ? "Serial port " + path + " is in use by another program"
                                   : "Unable to open serial port " + path + ": " + systemError();
        return false;
    }

    // The path may have been replaced since it was checked.
    struct stat openedInfo {};
    // Comparing st_rdev ties the opened descriptor to the device that stat checked; a path that
    // was swapped in between is closed and refused.
    if (::fstat (opened, &openedInfo) != 0 || openedInfo.st_rdev != info.st_rdev || ! ::isatty (opened))
    {
        ::close (opened);
        lastError = path + " is not a serial port";
        return false;
    }

    if (! configure (opened))
    {
        // The message is built before ::close so that errno still belongs to the call that failed.
        lastError = "Unable to set up serial port " + path + ": " + systemError();
        ::close (opened);
        return false;
    }

    ::tcflush (opened, TCIOFLUSH);
    fd = opened;
    return true;
}

void CSerialPort::close()
{
    if (fd < 0)
        return;
    ::close (fd);
    fd = -1;
}

CSerialPort::WriteResult CSerialPort::write (const juce::uint8* data, int size, int& count)
{
    count = 0;
    if (fd < 0 || data == nullptr || size <= 0)
        return WriteResult::failed;

    const auto written = ::write (fd, data, (size_t) size);
    if (written > 0)
    {
        count = (int) written;
        return WriteResult::wrote;
    }

    // A zero-byte write and an interrupted call are treated like a full buffer, so the caller
    // waits and tries again rather than giving up.
    if (written == 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return WriteResult::wouldBlock;

    return WriteResult::failed;
}

CSerialPort::WaitResult CSerialPort::waitUntilWritable (int timeoutMs)
{
    if (fd < 0)
        return WaitResult::hungUp;

    pollfd entry { fd, POLLOUT, 0 };
    const int result = ::poll (&entry, 1, timeoutMs);
    // An interrupted poll reports a timeout, so the caller loops instead of taking the device as
    // gone.
    if (result < 0)
        return errno == EINTR ? WaitResult::timedOut : WaitResult::hungUp;
    if (result == 0)
        return WaitResult::timedOut;
    if ((entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
        return WaitResult::hungUp;
    return WaitResult::ready;
}

bool CSerialPort::hasHungUp()
{
    if (fd < 0)
        return true;

    pollfd entry { fd, 0, 0 };
    // No events are asked for: poll reports hang-up, error and invalid-descriptor conditions
    // regardless, so a positive result here means one of them occurred.
    return ::poll (&entry, 1, 0) > 0 && (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}
