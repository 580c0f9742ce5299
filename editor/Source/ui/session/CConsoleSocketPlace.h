#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <sys/socket.h>
#include <sys/un.h>

// Where the user's console listens for second starts: a socket named after the settings folder (a digest of
// its real path), so that every start with one settings folder meets the same console and two homes never
// meet. In the user's runtime folder ($XDG_RUNTIME_DIR) when that is a full path to a folder of the user's
// that nobody else may use and the socket's path fits in a socket address (107 bytes); else an abstract
// socket of that name, which needs no folder and leaves no file (Linux; it is seen within one network
// namespace). Peers are told apart by their credentials, both ways (CSingleInstance).
class CConsoleSocketPlace
{
public:
    enum class Kind
    {
        none,     // no place: `problem` says why
        file,     // a socket file at `name`
        abstract  // an abstract socket named `name` (without the 0 byte that starts its address)
    };

    Kind kind = Kind::none;
    std::string name;
    juce::String problem;

    // From the runtime folder the environment names (null when it names none) and the settings folder, which
    // is made when it is not there yet, so that its real path can be had.
    static CConsoleSocketPlace choose (const char* runtimeFolder, const juce::File& settingsFolder);
    // The place of this user's console: $XDG_RUNTIME_DIR and the folder of CSettings' file.
    static CConsoleSocketPlace forThisUser();

    // The address to bind or connect to and its length; false for no place.
    bool makeAddress (sockaddr_un& address, socklen_t& length) const;
    // The socket file's path, or "@" and the abstract name, as it is shown in messages.
    juce::String describe() const;
};
