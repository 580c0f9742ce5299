// One console per user: a second start hands its message over through the socket named after the settings
// folder (in the runtime folder, or an abstract one), slow, silent or garbled peers delay nobody, a hand-over
// the second start gave up on is never opened, and only a peer of the same user is heard or handed to.
#include "CHandOverMessage.h"
#include "CSingleInstance.h"
#include "CUTF8.h"
#include "SystemTemporaryFolder.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <functional>
#include <iostream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int hangMs = 30000;

// The message of a second start that names only a path.
std::string messageFor (const std::string& path)
{
    return CHandOverMessage::write (path, {});
}

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = TestHelpers::makeTemporaryFolder ("tavlo-single");
        ASSERT_NE (juce::File(), folder);
        // An abstract socket of the test's own: no other test, process or console meets it.
        place.kind = CConsoleSocketPlace::Kind::abstract;
        place.name = "TavloDMX-test-" + folder.getFileName().toStdString() + "-" + std::to_string (::getpid());
    }

    void TearDown() override
    {
        console = nullptr;
        folder.deleteRecursively();
    }

    void startConsole (int peerTimeoutMs)
    {
        console = std::make_unique<CSingleInstance> (place, hangMs, peerTimeoutMs);
        ASSERT_TRUE (console->listen ([this] (const std::string& message)
        {
            receivedBytes.push_back (message);
            CHandOverMessage read;
            if (CHandOverMessage::read (message, read) == CHandOverMessage::Reading::complete)
                received.add (CUTF8::decode (read.path.data(), read.path.size()));
        })) << console->getProblem();
    }

    // A raw peer connected to the console's socket; -1 on failure.
    int connectPeer() const
    {
        sockaddr_un address;
        socklen_t length = 0;
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        if (fd >= 0 && place.makeAddress (address, length) && ::connect (fd, reinterpret_cast<const sockaddr*> (&address), length) == 0)
            return fd;
        if (fd >= 0)
            ::close (fd);
        return -1;
    }

    static bool sendText (int fd, const std::string& text)
    {
        return ::send (fd, text.data(), text.size(), MSG_NOSIGNAL) == (ssize_t) text.size();
    }

    // The next byte from the peer's side: the byte, 0 at the end of the connection (also one the console
    // closed before reading all that was sent), -1 when none came.
    static int nextByte (int fd)
    {
        pollfd p { fd, POLLIN, 0 };
        char byte = 0;
        if (::poll (&p, 1, hangMs) <= 0)
            return -1;
        const auto n = ::recv (fd, &byte, 1, 0);
        if (n < 0 && errno == ECONNRESET)
            return 0;
        return n == 1 ? (unsigned char) byte : (n == 0 ? 0 : -1);
    }

    juce::File folder;
    CConsoleSocketPlace place;
    std::unique_ptr<CSingleInstance> console;
    juce::StringArray received;
    std::vector<std::string> receivedBytes;
};
} // namespace

TEST_F (SingleInstanceTest, HandsOverWhileASlowPeerKeepsSendingItsMessage)
{
    startConsole (hangMs);
    const int slow = connectPeer();
    ASSERT_GE (slow, 0);

    // The slow peer drips its message a byte at a time for as long as the hand-over takes.
    std::atomic<bool> done { false };
    std::thread drip ([&]
    {
        while (! done)
        {
            sendText (slow, "/");
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
    });
    CSingleInstance second (place, hangMs);
    const auto handed = second.handOver (messageFor ("/shows/next.dmx"));
    done = true;
    drip.join();
    ::close (slow);

    EXPECT_EQ (CSingleInstance::HandOver::taken, handed);
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return ! received.isEmpty(); }, hangMs));
    EXPECT_EQ (juce::StringArray ("/shows/next.dmx"), received);
}

TEST_F (SingleInstanceTest, AMessageTheSecondStartGaveUpOnIsNeverOpened)
{
    startConsole (hangMs);
    struct Case
    {
        const char* what;
        const char* after; // what the peer sends after the answer, or null to close
    };
    const Case cases[] = { { "closed after the answer", nullptr }, { "something else than the confirmation", "n" },
                           { "the confirmation and more", "yy" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const int peer = connectPeer();
        ASSERT_GE (peer, 0);
        ASSERT_TRUE (sendText (peer, messageFor ("/shows/abandoned.dmx")));
        ASSERT_EQ ('1', nextByte (peer));
        if (c.after != nullptr)
        {
            ASSERT_TRUE (sendText (peer, c.after));
        }
        ::close (peer);
    }

    CSingleInstance second (place, hangMs);
    ASSERT_EQ (CSingleInstance::HandOver::taken, second.handOver (messageFor ("/shows/kept.dmx")));
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return received.contains ("/shows/kept.dmx"); }, hangMs));
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (juce::StringArray ("/shows/kept.dmx"), received);
}

TEST_F (SingleInstanceTest, APeerThatSendsNoMessageIsDroppedAtItsDeadline)
{
    startConsole (50);
    const int silent = connectPeer();
    ASSERT_GE (silent, 0);
    EXPECT_EQ (0, nextByte (silent)) << "the console kept a silent peer";
    ::close (silent);
}

// Whatever a peer sends that is not a whole message is never answered nor opened, and costs the console
// nothing but that peer: the next second start is served.
TEST_F (SingleInstanceTest, APeerThatSendsGarbageIsDroppedUnansweredAndTheNextIsServed)
{
    startConsole (200);
    const std::string garbage[] = {
        "/shows/a.dmx\n",                                            // a line, as a start of an older version sent
        std::string ("/shows/a.dmx\0x\0" "0\0", 17),                 // a count that is no number
        std::string ("/shows/a.dmx\0" "1\0" "2\0a\0b\0", 21),        // more names than arguments
        std::string ("/shows/a.dmx\0" "07\0" "0\0", 18),             // a count with a leading zero
        std::string ("/shows/a.dmx\0" "0\0" "0\0" "more", 21),       // bytes after the message
        std::string ("/shows/a.dmx\0" "0\0", 15),                    // a message cut short
        std::string (CHandOverMessage::maxBytes + 1, 'a'),           // longer than any message
        std::string (CHandOverMessage::maxBytes, '\0'),              // zero bytes only
    };
    for (const auto& bytes : garbage)
    {
        SCOPED_TRACE (CUTF8::escape (bytes.substr (0, 40)));
        const int peer = connectPeer();
        ASSERT_GE (peer, 0);
        // A large one may be dropped before it is all sent.
        sendText (peer, bytes);
        EXPECT_EQ (0, nextByte (peer)) << "the console answered garbage";
        ::close (peer);
    }

    CSingleInstance second (place, hangMs);
    ASSERT_EQ (CSingleInstance::HandOver::taken, second.handOver (messageFor ("/shows/kept.dmx")));
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return ! receivedBytes.empty(); }, hangMs));
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (std::vector<std::string> { messageFor ("/shows/kept.dmx") }, receivedBytes);
}

TEST_F (SingleInstanceTest, AConsoleThatDoesNotAnswerIsNotReplacedByTheSecondStart)
{
    CSingleInstance second (place, 100);
    EXPECT_EQ (CSingleInstance::HandOver::noConsole, second.handOver (messageFor ("/shows/a.dmx")));

    // A console that is alive but hangs: the socket takes connections and never answers.
    const int hung = ::socket (AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address;
    socklen_t length = 0;
    ASSERT_TRUE (place.makeAddress (address, length));
    ASSERT_EQ (0, ::bind (hung, reinterpret_cast<const sockaddr*> (&address), length));
    ASSERT_EQ (0, ::listen (hung, 4));

    EXPECT_EQ (CSingleInstance::HandOver::noAnswer, second.handOver (messageFor ("/shows/a.dmx")));
    EXPECT_FALSE (second.listen ([] (const std::string&) {})) << "a second console took the socket";
    EXPECT_TRUE (second.getProblem().isEmpty()) << "another console of this user listens: nothing to say";
    ::close (hung);
}

// The message arrives as the bytes the second start sent, a path that is not UTF-8 text and further
// arguments included: the console decides what to do with them before any becomes text.
TEST_F (SingleInstanceTest, HandsOverTheMessagesBytesAsTheyAre)
{
    startConsole (hangMs);
    const std::string messages[] = { messageFor ("/shows/caf\xe9/show.dmx"), messageFor ("/shows/end\xf0"),
                                     messageFor ("/shows/gala.dmx\n"), messageFor (""),
                                     CHandOverMessage::write ("/shows/a.dmx", { "b.dmx", " c\n", "" }) };
    for (const auto& message : messages)
    {
        CSingleInstance second (place, hangMs);
        ASSERT_EQ (CSingleInstance::HandOver::taken, second.handOver (message));
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([this, &message] { return ! receivedBytes.empty() && receivedBytes.back() == message; }, hangMs));
    }
    EXPECT_EQ (std::vector<std::string> (std::begin (messages), std::end (messages)), receivedBytes);
}

// Fields that each end with a 0 byte: a path with blanks, newlines or quotes, and further arguments, come
// back as they were sent; the names past the first few are counted.
TEST (HandOverMessage, CarriesThePathAndTheFurtherArgumentsAsTheyAre)
{
    struct Case
    {
        std::string path;
        std::vector<std::string> further;
    };
    std::vector<std::string> many;
    for (int i = 0; i < 20; ++i)
        many.push_back (std::to_string (i) + ".dmx");
    const Case cases[] = {
        { "/shows/show.dmx", {} },
        { "", {} },
        { "/shows/ show.dmx\n", { "\"b.dmx\"", "" } },
        { "/shows/caf\xe9.dmx", { "end\xf0" } },
        { "/shows/a.dmx", many },
        { std::string (PATH_MAX * 32, 'p'), { "b.dmx" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (CUTF8::escape (c.path.substr (0, 40)));
        const auto bytes = CHandOverMessage::write (c.path, c.further);
        CHandOverMessage read;
        ASSERT_EQ (CHandOverMessage::Reading::complete, CHandOverMessage::read (bytes, read));
        EXPECT_EQ (c.path, read.path);
        EXPECT_EQ (c.further.size(), read.furtherCount);
        const auto named = std::min (c.further.size(), CHandOverMessage::maxNamed);
        EXPECT_EQ (std::vector<std::string> (c.further.begin(), c.further.begin() + (std::ptrdiff_t) named), read.furtherNames);
        for (size_t length = 0; length < bytes.size(); length += 1 + bytes.size() / 64)
            EXPECT_EQ (CHandOverMessage::Reading::incomplete, CHandOverMessage::read (bytes.substr (0, length), read)) << length;
    }
}

namespace
{
// A settings folder and a runtime folder of the test's own, made as each row needs them.
class SocketPlace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = TestHelpers::makeTemporaryFolder ("place");
        ASSERT_NE (juce::File(), folder);
        settings = folder.getChildFile ("home/.config/TavloDMX");
    }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder, settings;
};
} // namespace

// The socket is named after the settings folder: one name for every spelling of it, another for another.
// In the runtime folder only when that is safe and the path fits; an abstract socket otherwise.
TEST_F (SocketPlace, IsInTheRuntimeFolderWhenItIsSafeAndFitsElseAbstract)
{
    const auto abstract = CConsoleSocketPlace::choose (nullptr, settings);
    ASSERT_EQ (CConsoleSocketPlace::Kind::abstract, abstract.kind) << abstract.problem;
    EXPECT_TRUE (juce::String (abstract.name).matchesWildcard ("TavloDMX-????????????????????????????????", false)) << abstract.name;

    const auto run = folder.getChildFile ("run");
    ASSERT_EQ (0, ::mkdir (run.getFullPathName().toRawUTF8(), 0700));
    const auto runPath = run.getFullPathName().toStdString();
    const auto fileThere = runPath + "/" + abstract.name + ".socket";

    struct Case
    {
        const char* what;
        std::function<std::string()> prepare; // the runtime folder the environment names
        bool inTheRuntimeFolder;
    };
    const Case cases[] = {
        { "private", [&] { return runPath; }, true },
        { "private, with a slash at its end", [&] { return runPath + "/"; }, true },
        { "open to others", [&] { ::chmod (runPath.c_str(), 0755); return runPath; }, false },
        { "readable by the group", [&] { ::chmod (runPath.c_str(), 0740); return runPath; }, false },
        { "a relative path", [&] { ::chmod (runPath.c_str(), 0700); return std::string ("run"); }, false },
        { "a link to a private folder", [&]
          {
              ::symlink (runPath.c_str(), (runPath + "-link").c_str());
              return runPath + "-link";
          }, false },
        { "not there", [&] { return runPath + "-missing"; }, false },
        { "a file", [&] { juce::File (runPath + "-file").create(); return runPath + "-file"; }, false },
        { "too deep for the socket's path", [&]
          {
              auto deep = runPath;
              while (deep.size() + abstract.name.size() + 8 < sizeof (sockaddr_un::sun_path))
                  deep += "/deeper";
              juce::File (deep).createDirectory();
              for (auto f = juce::File (deep); f.getFullPathName().length() > (int) runPath.size(); f = f.getParentDirectory())
                  ::chmod (f.getFullPathName().toRawUTF8(), 0700);
              return deep;
          }, false },
    };
    // Where the test's own folder is too long to hold a socket, even a safe runtime folder there gives way.
    const bool fits = fileThere.size() < sizeof (sockaddr_un::sun_path);
    if (! fits)
        std::cout << "The test's folder is too long to hold a socket (" << fileThere.size()
                  << " bytes): the rows of a safe runtime folder expect the abstract socket." << std::endl;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto runtimeFolder = c.prepare();
        const auto place = CConsoleSocketPlace::choose (runtimeFolder.c_str(), settings);
        if (c.inTheRuntimeFolder && fits)
        {
            EXPECT_EQ (CConsoleSocketPlace::Kind::file, place.kind);
            EXPECT_EQ (fileThere, place.name);
        }
        else
        {
            EXPECT_EQ (CConsoleSocketPlace::Kind::abstract, place.kind);
            EXPECT_EQ (abstract.name, place.name);
        }
    }

    // Another spelling of the settings folder (through a link) meets the same console; another folder does not.
    const auto link = folder.getChildFile ("home-link");
    ASSERT_TRUE (folder.getChildFile ("home").createSymbolicLink (link, true));
    EXPECT_EQ (abstract.name, CConsoleSocketPlace::choose (nullptr, link.getChildFile (".config/TavloDMX")).name);
    EXPECT_NE (abstract.name, CConsoleSocketPlace::choose (nullptr, folder.getChildFile ("other/.config/TavloDMX")).name);
}

// A settings folder deep enough that no socket beside it would fit still has one console: a second start
// meets the first through the runtime folder or the abstract socket.
TEST_F (SocketPlace, ALongSettingsFolderStillMeetsItsConsole)
{
    auto deep = folder.getChildFile ("home-of-an-operator-with-a-rather-long-folder-name/and-one-more-level-for-it");
    settings = deep.getChildFile (".config/TavloDMX");
    ASSERT_GE (settings.getFullPathName().length(), 80);
    const auto run = folder.getChildFile ("run").getFullPathName().toStdString();
    ASSERT_EQ (0, ::mkdir (run.c_str(), 0700));
    for (const char* runtimeFolder : { (const char*) nullptr, run.c_str() })
    {
        SCOPED_TRACE (runtimeFolder != nullptr ? runtimeFolder : "no runtime folder");
        const auto place = CConsoleSocketPlace::choose (runtimeFolder, settings);
        ASSERT_NE (CConsoleSocketPlace::Kind::none, place.kind) << place.problem;
        CSingleInstance console (place);
        std::vector<std::string> received;
        ASSERT_TRUE (console.listen ([&] (const std::string& message) { received.push_back (message); })) << console.getProblem();
        CSingleInstance second (CConsoleSocketPlace::choose (runtimeFolder, settings));
        EXPECT_EQ (CSingleInstance::HandOver::taken, second.handOver (messageFor ("/shows/a.dmx")));
        EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return ! received.empty(); }, hangMs));
    }
}

// In the runtime folder: a socket left by a console that crashed is replaced; anything else at the name is
// not removed, and the console says why it cannot keep to one console.
TEST_F (SocketPlace, ASocketFileLeftBehindIsReplacedAndNothingElseIsRemoved)
{
    // A private runtime folder short enough to hold the socket, which one below the test's folder may not be.
    const SystemTemporaryFolder run ("tavlo-socket");
    ASSERT_TRUE (run.isValid());
    const auto place = CConsoleSocketPlace::choose (run.getPath().c_str(), settings);
    ASSERT_EQ (CConsoleSocketPlace::Kind::file, place.kind) << place.describe() << place.problem;

    {
        // Left behind: bound, then its process gone without removing it.
        const int left = ::socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address;
        socklen_t length = 0;
        ASSERT_TRUE (place.makeAddress (address, length));
        ASSERT_EQ (0, ::bind (left, reinterpret_cast<const sockaddr*> (&address), length));
        ::close (left);
    }
    {
        CSingleInstance console (place);
        EXPECT_TRUE (console.listen ([] (const std::string&) {})) << console.getProblem();
    }
    EXPECT_FALSE (juce::File (place.name).exists()) << "the console's own socket file stays after it";

    const juce::File atTheName (place.name);
    ASSERT_TRUE (atTheName.replaceWithText ("the operator's"));
    CSingleInstance console (place);
    EXPECT_FALSE (console.listen ([] (const std::string&) {}));
    EXPECT_TRUE (console.getProblem().contains (place.name)) << console.getProblem();
    EXPECT_EQ (juce::String ("the operator's"), atTheName.loadFileAsString());
}

namespace
{
// Whether a thread of this process waits for the flock on the folder.
bool someoneWaitsForTheLockOn (const juce::File& folder)
{
    struct stat status;
    if (::stat (folder.getFullPathName().toRawUTF8(), &status) != 0)
        return false;
    // "1: -> FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF" for a waiter.
    char device[64];
    std::snprintf (device, sizeof (device), "%02x:%02x:%lu ", major (status.st_dev), minor (status.st_dev), (unsigned long) status.st_ino);
    juce::StringArray lines;
    lines.addLines (juce::File ("/proc/locks").loadFileAsString());
    for (const auto& line : lines)
        if (line.contains ("->") && line.contains ("FLOCK") && line.contains (device))
            return true;
    return false;
}
} // namespace

// Two starts at once: start B comes in while start A is just before its bind, or, where a crashed console
// left its socket file, just before A removes it. Whichever name the place has, one of them becomes the
// console, the other leaves its socket alone and hands over to it without a word, and a third start
// reaches the console.
TEST_F (SocketPlace, OfTwoStartsAtOnceOneBecomesTheConsoleAndTheOtherHandsOverToIt)
{
    // A private runtime folder short enough to hold the socket, which one below the test's folder may not be.
    const SystemTemporaryFolder runFolder ("tavlo-two-starts");
    ASSERT_TRUE (runFolder.isValid());
    const auto run = runFolder.getFile();
    using Step = CSingleInstance::Step;
    struct Case
    {
        const char* name;
        bool inTheRuntimeFolder;
        bool socketLeftBehind;
        Step bComesInBefore;
    };
    const Case cases[] = {
        { "an abstract socket, B before A's bind", false, false, Step::binding },
        { "a socket file, B before A's bind", true, false, Step::binding },
        { "a socket file left behind, B before A's bind", true, true, Step::binding },
        { "a socket file left behind, B before A removes it", true, true, Step::removingALeftSocket },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto place = CConsoleSocketPlace::choose (c.inTheRuntimeFolder ? run.getFullPathName().toRawUTF8() : nullptr, settings);
        ASSERT_EQ (c.inTheRuntimeFolder ? CConsoleSocketPlace::Kind::file : CConsoleSocketPlace::Kind::abstract, place.kind)
            << place.describe() << place.problem;
        if (c.socketLeftBehind)
        {
            const int left = ::socket (AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address;
            socklen_t length = 0;
            ASSERT_TRUE (place.makeAddress (address, length));
            ASSERT_EQ (0, ::bind (left, reinterpret_cast<const sockaddr*> (&address), length));
            ::close (left);
        }

        std::vector<std::string> receivedByA, receivedByB;
        CSingleInstance a (place, hangMs), b (place, hangMs);
        std::atomic<bool> bListens { false }, bDone { false };
        const auto startB = [&]
        {
            bListens = b.listen ([&] (const std::string& message) { receivedByB.push_back (message); });
            bDone = true;
        };
        std::thread bOnItsOwn;
        a.setBeforeStep ([&] (Step step)
        {
            if (step != c.bComesInBefore)
                return;
            if (step == Step::binding)
            {
                startB();
                return;
            }
            // A holds the name now: B runs beside it, and A goes on once B has ended or waits for A.
            bOnItsOwn = std::thread (startB);
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) hangMs;
            while (! bDone && ! someoneWaitsForTheLockOn (run) && juce::Time::getMillisecondCounter() < end)
                std::this_thread::yield();
        });
        const bool aListens = a.listen ([&] (const std::string& message) { receivedByA.push_back (message); });
        if (bOnItsOwn.joinable())
            bOnItsOwn.join();
        ASSERT_TRUE (bDone) << "start B did not run";
        EXPECT_NE (aListens, bListens.load()) << (aListens ? "both starts became consoles" : "neither start became the console")
                                              << "; A: " << a.getProblem() << "; B: " << b.getProblem();
        EXPECT_EQ (juce::String(), a.getProblem() + b.getProblem()) << "a start that found a console said it could not keep to one";
        if (place.kind == CConsoleSocketPlace::Kind::file)
        {
            EXPECT_TRUE (juce::File (place.name).exists()) << "the console's socket file was removed";
        }

        CSingleInstance third (place, hangMs);
        ASSERT_EQ (CSingleInstance::HandOver::taken, third.handOver (messageFor ("/shows/third.dmx")));
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return ! receivedByA.empty() || ! receivedByB.empty(); }, hangMs));
        const std::vector<std::string> handed { messageFor ("/shows/third.dmx") };
        EXPECT_EQ (aListens ? handed : std::vector<std::string>(), receivedByA);
        EXPECT_EQ (bListens ? handed : std::vector<std::string>(), receivedByB);
    }
}

// As root: a program of another user that holds the console's abstract name is never handed a message, and
// the console says it cannot keep to one console; a peer of another user is never heard.
TEST_F (SocketPlace, AnotherUsersProgramIsNeitherHandedToNorHeard)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to run a program as another user";
    const auto place = CConsoleSocketPlace::choose (nullptr, settings);
    ASSERT_EQ (CConsoleSocketPlace::Kind::abstract, place.kind);
    sockaddr_un address;
    socklen_t length = 0;
    ASSERT_TRUE (place.makeAddress (address, length));

    // A child as user 65534 binds the name and answers whatever connects, until the test closes its pipe.
    int toChild[2], fromChild[2];
    ASSERT_EQ (0, ::pipe (toChild));
    ASSERT_EQ (0, ::pipe (fromChild));
    const pid_t child = ::fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        ::close (toChild[1]);
        ::close (fromChild[0]);
        char ready = 'n';
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        if (::setresgid (65534, 65534, 65534) == 0 && ::setresuid (65534, 65534, 65534) == 0
            && ::bind (fd, reinterpret_cast<const sockaddr*> (&address), length) == 0 && ::listen (fd, 4) == 0)
            ready = 'y';
        if (::write (fromChild[1], &ready, 1) != 1 || ready != 'y')
            ::_exit (1);
        char end = 0;
        ::read (toChild[0], &end, 1);
        ::_exit (0);
    }
    char ready = 0;
    ASSERT_EQ (1, ::read (fromChild[0], &ready, 1));
    ASSERT_EQ ('y', ready);

    CSingleInstance second (place, hangMs);
    EXPECT_EQ (CSingleInstance::HandOver::noConsole, second.handOver (messageFor ("/shows/a.dmx")));
    EXPECT_FALSE (second.listen ([] (const std::string&) {}));
    EXPECT_TRUE (second.getProblem().contains ("another user")) << second.getProblem();

    ::close (toChild[1]);
    int status = 0;
    ::waitpid (child, &status, 0);
    ::close (toChild[0]);
    ::close (fromChild[0]);
    ::close (fromChild[1]);

    // The other way: the console hears no peer of another user.
    std::vector<std::string> received;
    CSingleInstance console (place, hangMs, hangMs);
    ASSERT_TRUE (console.listen ([&] (const std::string& message) { received.push_back (message); })) << console.getProblem();
    const pid_t peer = ::fork();
    ASSERT_GE (peer, 0);
    if (peer == 0)
    {
        if (::setresgid (65534, 65534, 65534) != 0 || ::setresuid (65534, 65534, 65534) != 0)
            ::_exit (2);
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        if (::connect (fd, reinterpret_cast<const sockaddr*> (&address), length) != 0)
            ::_exit (3);
        const auto message = messageFor ("/shows/theirs.dmx");
        ::send (fd, message.data(), message.size(), MSG_NOSIGNAL);
        // The console closes the connection without an answer (a reset when the message was not read).
        char byte = 0;
        const auto received = ::recv (fd, &byte, 1, 0);
        ::_exit (received == 0 || (received < 0 && errno == ECONNRESET) ? 0 : 4);
    }
    ::waitpid (peer, &status, 0);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "the peer of another user was answered, or could not "
                                                                     "try (status " << status << ")";
    CSingleInstance mine (place, hangMs);
    ASSERT_EQ (CSingleInstance::HandOver::taken, mine.handOver (messageFor ("/shows/mine.dmx")));
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return ! received.empty(); }, hangMs));
    EXPECT_EQ (std::vector<std::string> { messageFor ("/shows/mine.dmx") }, received);
}
