/*
 * Runs a small HTTP responder for tests on a background thread, bound to a port the system picks
 * on the given host. The constructor binds and starts run(), which accepts one connection at a
 * time and hands it to serve(). serve() parses the request line, headers and Content-Length body,
 * logs the request, and replies from the table keyed by the body's JSON "method", falling back to
 * {"ret": 0}. One mutex guards both the reply table and the request log, so the test thread can
 * call setReply and getRequests while requests are served. The destructor sets stopping and closes
 * the listener to wake the blocked accept before joining.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <sys/socket.h>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// A small HTTP server of the test's own on a loopback address: it records every request's method, path,
// headers and body, and answers from a table keyed by the request's "method" (the JSON one): a body, a
// body after a delay, a body under another status, a reply that trickles without end, or no answer at
// all (the connection is closed unanswered).
class LocalHttpServer
{
public:
    struct Request
    {
        juce::String method, path, body;
        // The true makes key comparison ignore case, so the "Content-Length" lookup in serve()
        // finds the header however the client spells it.
        juce::StringPairArray headers { true };
        // The "method" inside the JSON body.
        juce::String jsonMethod() const { return juce::JSON::parse (body)["method"].toString(); }
    };

    struct Reply
    {
        juce::String body;
        int delayMs = 0;
        bool none = false;
        int status = 200;
        // Bytes of white space sent every 100 ms after a head that promises far more, until the client goes.
        int dripBytes = 0;

        // These braces fill body, delayMs, none, status and dripBytes in declaration order; fields
        // left out keep their defaults (status 200, dripBytes 0).
        static Reply json (const juce::String& text) { return { text, 0, false }; }
        static Reply slow (const juce::String& text, int ms) { return { text, ms, false }; }
        static Reply nothing() { return { {}, 0, true }; }
        static Reply withStatus (int code, const juce::String& text) { return { text, 0, false, code }; }
        static Reply drip (int bytesPerTenth) { return { {}, 0, false, 200, bytesPerTenth }; }
    };

    explicit LocalHttpServer (const juce::String& hostAddress) : host (hostAddress)
    {
        // Port 0 lets the system choose a free port, which getBaseAddress reports. If binding
        // fails, no thread is started and isBound() stays false.
        bound = listener.createListener (0, host);
        if (bound)
            thread = std::thread ([this] { run(); });
    }

    ~LocalHttpServer()
    {
        // stopping is set before the close, so when the close makes waitForNextConnection return,
        // run() sees the flag and returns instead of serving again.
        stopping = true;
        listener.close();
        if (thread.joinable())
            thread.join();
    }

    bool isBound() const { return bound; }
    // The base address to put into the per-user setting.
    juce::String getBaseAddress() const { return "http://" + host + ":" + juce::String (listener.getBoundPort()); }

    void setReply (const juce::String& jsonMethod, Reply reply)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        replies[jsonMethod] = std::move (reply);
    }

    std::vector<Request> getRequests() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return requests;
    }

    int countRequests (const juce::String& jsonMethod) const
    {
        int n = 0;
        // getRequests copies the log under the lock, so the JSON bodies are parsed afterwards
        // without holding it.
        for (auto& r : getRequests())
            n += r.jsonMethod() == jsonMethod ? 1 : 0;
        return n;
    }

    // Requests answered (or refused) so far.
    int getNumHandled() const { return handled.load(); }

private:
    void run()
    {
        while (! stopping)
        {
            std::unique_ptr<juce::StreamingSocket> connection (listener.waitForNextConnection());
            if (connection == nullptr || stopping)
                return;
            serve (*connection);
            // This counts every connection that reached serve(), including ones closed unanswered
            // or cut short while reading.
            ++handled;
        }
    }

    static bool readLine (juce::StreamingSocket& s, juce::String& line)
    {
        juce::MemoryOutputStream bytes;
        char c = 0;
        // Each byte waits up to 5 s; a client that stays silent ends the read with false. Only
        // '\n' ends a line, and trimEnd drops the '\r' before it.
        while (s.waitUntilReady (true, 5000) == 1 && s.read (&c, 1, true) == 1)
        {
            if (c == '\n')
            {
                line = bytes.toString().trimEnd();
                return true;
            }
            bytes.writeByte (c);
        }
        return false;
    }

    void serve (juce::StreamingSocket& s)
    {
        Request request;
        juce::String line;
        if (! readLine (s, line))
            return;
        // For "POST /rpc HTTP/1.1" this gives method "POST" and path "/rpc".
        request.method = line.upToFirstOccurrenceOf (" ", false, false);
        request.path = line.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);

        while (readLine (s, line) && line.isNotEmpty())
            request.headers.set (line.upToFirstOccurrenceOf (":", false, false).trim(),
                                 line.fromFirstOccurrenceOf (":", false, false).trim());

        // A missing header reads as 0, giving an empty body. A negative length allocates nothing
        // and the read loop never runs.
        const auto length = request.headers["Content-Length"].getIntValue();
        juce::MemoryBlock body ((size_t) juce::jmax (0, length));
        int got = 0;
        while (got < length && s.waitUntilReady (true, 5000) == 1)
        {
            const int n = s.read (static_cast<char*> (body.getData()) + got, length - got, false);
            if (n <= 0)
                break;
            got += n;
        }
        // Only the bytes that actually arrived are decoded, so a client that sends less than it
        // announced is logged with a short body.
        request.body = juce::String::fromUTF8 (static_cast<const char*> (body.getData()), got);

        Reply reply = Reply::json ("{\"ret\": 0}");
        {
            const std::lock_guard<std::mutex> lock (mutex);
            // The request is logged before its reply is chosen, so requests answered with
            // nothing() or a delay still show up in getRequests.
            requests.push_back (request);
            auto found = replies.find (request.jsonMethod());
            if (found != replies.end())
                reply = found->second;
        }

        // Returning here writes nothing; the connection closes when run() drops its socket.
        if (reply.none)
            return;
        // The delay is slept in 10 ms steps that watch stopping, so a long delay does not hold up
        // the destructor. delayMs 25 sleeps three times, about 30 ms.
        for (int waited = 0; waited < reply.delayMs && ! stopping; waited += 10)
            juce::Thread::sleep (10);

        // The client may have gone (a cancelled request): no SIGPIPE for writing to it.
        auto sendAll = [&s] (const std::string& text)
        {
            // True only when a single send call took the whole text.
            return ::send (s.getRawSocketHandle(), text.data(), text.size(), MSG_NOSIGNAL) == (ssize_t) text.size();
        };

        if (reply.dripBytes > 0)
        {
            // The head announces a body far longer than anything sent, so the client keeps
            // reading. Spaces follow until a send fails because the client has gone, or until the
            // server stops.
            if (! sendAll ("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 10485760\r\n\r\n"))
                return;
            const std::string piece ((size_t) reply.dripBytes, ' ');
            while (! stopping && sendAll (piece))
                juce::Thread::sleep (100);
            return;
        }

        const auto bytes = reply.body.toStdString();
        // Any status other than 200 or 302 gets the reason phrase "Other".
        const auto reason = reply.status == 200 ? "OK" : reply.status == 302 ? "Found" : "Other";
        auto head = "HTTP/1.1 " + std::to_string (reply.status) + " " + reason
                    + "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string (bytes.size())
                    + "\r\nConnection: close\r\n";
        // Any 3xx status also gets a Location header that points back at this server's own
        // address.
        if (reply.status / 100 == 3)
            head += "Location: " + getBaseAddress().toStdString() + "/release/tavlodmx\r\n";
        sendAll (head + "\r\n" + bytes);
    }

    juce::String host;
    juce::StreamingSocket listener;
    bool bound = false;
    std::atomic<bool> stopping { false };
    std::atomic<int> handled { 0 };
    std::thread thread;

    mutable std::mutex mutex;
    std::map<juce::String, Reply> replies;
    std::vector<Request> requests;
};
