// One console per user: a second start hands its command line over through the per-user socket, slow or
// silent peers delay nobody, and a hand-over the second start gave up on is never opened.
#include "CSingleInstance.h"
#include "CUTF8.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int hangMs = 30000;

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = TestHelpers::makeTemporaryFolder ("tavlo-single");
        ASSERT_NE (juce::File(), folder);
        socket = folder.getChildFile ("console.socket");
    }

    void TearDown() override
    {
        console = nullptr;
        folder.deleteRecursively();
    }

    void startConsole (int peerTimeoutMs)
    {
        console = std::make_unique<CSingleInstance> (socket, hangMs, peerTimeoutMs);
        ASSERT_TRUE (console->listen ([this] (const std::string& line)
        {
            receivedBytes.push_back (line);
            received.add (CUTF8::decode (line.data(), line.size()));
        }));
    }

    static sockaddr_un addressOf (const juce::File& file)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        file.getFullPathName().copyToUTF8 (address.sun_path, sizeof (address.sun_path));
        return address;
    }

    // A raw peer connected to the socket; -1 on failure.
    int connectPeer() const
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        const auto address = addressOf (socket);
        if (fd >= 0 && ::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0)
            return fd;
        if (fd >= 0)
            ::close (fd);
        return -1;
    }

    static bool sendText (int fd, const std::string& text)
    {
        return ::send (fd, text.data(), text.size(), MSG_NOSIGNAL) == (ssize_t) text.size();
    }

    // The next byte from the peer's side: the byte, 0 at the end of the connection, -1 when none came.
    static int nextByte (int fd)
    {
        pollfd p { fd, POLLIN, 0 };
        char byte = 0;
        if (::poll (&p, 1, hangMs) <= 0)
            return -1;
        const auto n = ::recv (fd, &byte, 1, 0);
        return n == 1 ? (unsigned char) byte : (n == 0 ? 0 : -1);
    }

    juce::File folder, socket;
    std::unique_ptr<CSingleInstance> console;
    juce::StringArray received;
    std::vector<std::string> receivedBytes;
};
} // namespace

TEST_F (SingleInstanceTest, HandsOverWhileASlowPeerKeepsSendingItsLine)
{
    startConsole (hangMs);
    const int slow = connectPeer();
    ASSERT_GE (slow, 0);

    // The slow peer drips its line a byte at a time for as long as the hand-over takes.
    std::atomic<bool> done { false };
    std::thread drip ([&]
    {
        while (! done)
        {
            sendText (slow, "/");
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
    });
    CSingleInstance second (socket, hangMs);
    const auto handed = second.handOver ("\"/shows/next.dmx\"");
    done = true;
    drip.join();
    ::close (slow);

    EXPECT_EQ (CSingleInstance::HandOver::taken, handed);
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return ! received.isEmpty(); }, hangMs));
    EXPECT_EQ (juce::StringArray ("\"/shows/next.dmx\""), received);
}

TEST_F (SingleInstanceTest, ALineTheSecondStartGaveUpOnIsNeverOpened)
{
    startConsole (hangMs);
    struct Case
    {
        const char* what;
        const char* after; // what the peer sends after the answer, or null to close
    };
    const Case cases[] = { { "closed after the answer", nullptr }, { "something else than the confirmation", "n" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const int peer = connectPeer();
        ASSERT_GE (peer, 0);
        ASSERT_TRUE (sendText (peer, "/shows/abandoned.dmx\n"));
        ASSERT_EQ ('1', nextByte (peer));
        if (c.after != nullptr)
        {
            ASSERT_TRUE (sendText (peer, c.after));
        }
        ::close (peer);
    }

    CSingleInstance second (socket, hangMs);
    ASSERT_EQ (CSingleInstance::HandOver::taken, second.handOver ("/shows/kept.dmx"));
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return received.contains ("/shows/kept.dmx"); }, hangMs));
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (juce::StringArray ("/shows/kept.dmx"), received);
}

TEST_F (SingleInstanceTest, APeerThatSendsNoLineIsDroppedAtItsDeadline)
{
    startConsole (50);
    const int silent = connectPeer();
    ASSERT_GE (silent, 0);
    EXPECT_EQ (0, nextByte (silent)) << "the console kept a silent peer";
    ::close (silent);
}

TEST_F (SingleInstanceTest, AConsoleThatDoesNotAnswerIsNotReplacedByTheSecondStart)
{
    CSingleInstance second (socket, 100);
    EXPECT_EQ (CSingleInstance::HandOver::noConsole, second.handOver ("/shows/a.dmx"));

    // A console that is alive but hangs: the socket takes connections and never answers.
    const int hung = ::socket (AF_UNIX, SOCK_STREAM, 0);
    const auto address = addressOf (socket);
    ASSERT_EQ (0, ::bind (hung, reinterpret_cast<const sockaddr*> (&address), sizeof (address)));
    ASSERT_EQ (0, ::listen (hung, 4));

    EXPECT_EQ (CSingleInstance::HandOver::noAnswer, second.handOver ("/shows/a.dmx"));
    EXPECT_FALSE (second.listen ([] (const std::string&) {})) << "a second console took the socket";
    ::close (hung);
}

// The line arrives as the bytes the second start sent, a path that is not UTF-8 text included: the console
// decides what to do with them before any becomes text.
TEST_F (SingleInstanceTest, HandsOverTheLinesBytesAsTheyAre)
{
    startConsole (hangMs);
    const std::string lines[] = { "\"/shows/caf\xe9/show.dmx\"", "/shows/end\xf0", "\"/shows/gala.dmx\"" };
    for (const auto& line : lines)
    {
        CSingleInstance second (socket, hangMs);
        ASSERT_EQ (CSingleInstance::HandOver::taken, second.handOver (line));
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([this, &line] { return ! receivedBytes.empty() && receivedBytes.back() == line; }, hangMs));
    }
    EXPECT_EQ (std::vector<std::string> (std::begin (lines), std::end (lines)), receivedBytes);
}
