/*
 * Tests the client side of the cloud service. CCloudRequest::endpointFor turns a configured base
 * address into the endpoint, and CCloudReply::parse sorts a reply body into an outcome.
 * CUpdateOffer::canOpen filters the addresses an offer may open, and CCloudRequest::send is run
 * against a LocalHttpServer to check status handling and the deadline. The VersionCheck fixture
 * points the service setting at a local server and captures offers through a handler. Building a
 * CSettingsView then runs the whole version check: a job in CRequestPool posts the request, and
 * its answer comes back to the message thread as an offer or as nothing.
 */
#include "CCloudReply.h"
#include "CCloudRequest.h"
#include "CEngine.h"
#include "CRequestPool.h"
#include "CSettings.h"
#include "CSettingsView.h"
#include "CUpdateOffer.h"
#include "LocalHttpServer.h"
#include "TestAddresses.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using juce::String;

TEST (CloudRequest, OnlyHttpsOrLoopbackHttpAddressesAreUsed)
{
    // An empty expected endpoint means the base is rejected and endpointFor yields an address
    // whose text is empty.
    struct Case { const char* base; const char* endpoint; };
    // The endpoint is the base with the release path appended. A trailing slash, a port and an
    // existing path are kept in order, and the scheme is lower-cased. Plain HTTP is accepted only
    // for a numeric 127.x.x.x host. Host names, user information, queries, other schemes, a
    // missing scheme, an empty host and a blank base are all rejected.
    const Case cases[] = {
        { "", "" },
        { "   ", "" },
        { "https://cloud.example.org", "https://cloud.example.org/release/tavlodmx" },
        { "https://cloud.example.org/", "https://cloud.example.org/release/tavlodmx" },
        { "https://cloud.example.org:8443/api", "https://cloud.example.org:8443/api/release/tavlodmx" },
        { "http://127.0.0.1:8080", "http://127.0.0.1:8080/release/tavlodmx" },
        { "http://127.11.3.2", "http://127.11.3.2/release/tavlodmx" },
        { "httPs://cloud.example.org", "https://cloud.example.org/release/tavlodmx" }, // a scheme in any case
        { "HTTP://127.0.0.1", "http://127.0.0.1/release/tavlodmx" },
        { "HTTP://cloud.example.org", "" },
        { "http://cloud.example.org", "" },           // plain HTTP off the machine
        { "http://128.0.0.1", "" },
        { "http://localhost:8080", "" },              // a name could resolve anywhere
        { "http://127.0.0.1.evil.example", "" },
        { "http://127.0.0.1@evil.example", "" },      // user information moves the host
        { "https://cloud.example.org?x=1", "" },
        { "ftp://cloud.example.org", "" },
        { "cloud.example.org", "" },
        { "https://", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (String (c.endpoint), CCloudRequest::endpointFor (c.base).toString (false)) << c.base;
}

TEST (CloudRequest, OnlyANumericZeroResultIsASuccess)
{
    using O = CCloudReply::Outcome;
    struct Case { const char* text; O outcome; bool success; const char* msg; const char* id; };
    // Success needs "ret" to be a number equal to zero: 0.0 passes, while 0.5, negatives, 2^32 and
    // 1e300 fail. A string, a boolean, null or a missing "ret" gives noResultCode, and a
    // non-object or malformed text gives notJSON. "msg" and "id" are read even on failure. A
    // numeric id becomes its text, and non-string values for either field become empty.
    const Case cases[] = {
        { R"({"ret": 0, "msg": "m", "diff": "d", "id": "abc", "url": "https://u"})", O::answered, true, "m", "abc" },
        { R"({"ret": 0.0})", O::answered, true, "", "" },
        { R"({"ret": 1, "msg": "Refused"})", O::answered, false, "Refused", "" },
        { R"({"ret": -3})", O::answered, false, "", "" },
        { R"({"ret": 0.5})", O::answered, false, "", "" },
        { R"({"ret": 4294967296})", O::answered, false, "", "" },   // does not wrap to 0 on the way to int
        { R"({"ret": 1e300})", O::answered, false, "", "" },
        { R"({"ret": "0"})", O::noResultCode, false, "", "" },
        { R"({"ret": true})", O::noResultCode, false, "", "" },
        { R"({"ret": null, "id": "abc"})", O::noResultCode, false, "", "abc" },
        { R"({"msg": "no code"})", O::noResultCode, false, "no code", "" },
        { R"({"ret": 0, "id": 42})", O::answered, true, "", "42" },
        { R"({"ret": 0, "id": {"x": 1}, "msg": [1]})", O::answered, true, "", "" },
        { R"([0])", O::notJSON, false, "", "" },
        { R"({"ret": 0)", O::notJSON, false, "", "" },
        { "", O::notJSON, false, "", "" },
        { "<html>busy</html>", O::notJSON, false, "", "" },
    };
    for (const auto& c : cases)
    {
        const auto reply = CCloudReply::parse (c.text);
        EXPECT_EQ ((int) c.outcome, (int) reply.outcome) << c.text;
        EXPECT_EQ (c.success, reply.succeeded()) << c.text;
        EXPECT_EQ (String (c.msg), reply.msg) << c.text;
        EXPECT_EQ (String (c.id), reply.id) << c.text;
    }
}

TEST (CloudRequest, UpdateAddressesOpenOnlyOverHttps)
{
    // Only HTTPS, in any letter case, with a host is accepted; other schemes, bare paths, an empty
    // host and an address holding a quote and a space are refused.
    EXPECT_TRUE (CUpdateOffer::canOpen ("https://tavlodmx.example.org/download"));
    EXPECT_TRUE (CUpdateOffer::canOpen ("HTTPS://tavlodmx.example.org"));
    EXPECT_FALSE (CUpdateOffer::canOpen ("http://tavlodmx.example.org/download"));
    EXPECT_FALSE (CUpdateOffer::canOpen ("file:///etc/passwd"));
    EXPECT_FALSE (CUpdateOffer::canOpen ("javascript:alert(1)"));
    EXPECT_FALSE (CUpdateOffer::canOpen ("/usr/bin/xterm"));
    EXPECT_FALSE (CUpdateOffer::canOpen ("https://"));
    EXPECT_FALSE (CUpdateOffer::canOpen ("https://x.example.org/\" --flag"));
    EXPECT_FALSE (CUpdateOffer::canOpen (""));
}

// A reply that trickles faster than the connection's own stall limit (100 bytes a second) would be read for
// hours: the request's deadline ends it. The deadline here is far below that limit's 5 s window, and the
// trickle never ends by itself, so nothing but the deadline can end the request.
TEST (CloudRequest, ATricklingReplyEndsAtTheRequestsDeadline)
{
    auto server = std::make_unique<LocalHttpServer> (TestAddresses::address (11, 3));
    ASSERT_TRUE (server->isBound());
    // The trickling reply for "get" never finishes on its own.
    server->setReply ("get", LocalHttpServer::Reply::drip (20));

    std::atomic<bool> done { false };
    CCloudReply reply;
    // The request runs on its own thread, so the main thread can pump messages and give up on a
    // request that never ends.
    std::thread request ([&]
    {
        reply = CCloudRequest::send (CCloudRequest::endpointFor (server->getBaseAddress()),
                                     CCloudRequest::makeBody ("get", {}), CCloudRequest::versionTimeoutMs, 300);
        done = true;
    });
    // Whether the request ended is recorded before the server is torn down, which would end the
    // trickle anyway.
    const bool ended = TestHelpers::pumpMessagesUntil ([&] { return done.load(); });
    // Stopping the server ends the trickle, so a request that did not end is released to be joined.
    server.reset();
    request.join();
    ASSERT_TRUE (ended);
    // A request cut off by its deadline reports noConnection.
    EXPECT_EQ ((int) CCloudReply::Outcome::noConnection, (int) reply.outcome);
    EXPECT_FALSE (reply.succeeded());
}

TEST (CloudRequest, OnlyA2xxStatusIsTheServicesAnswer)
{
    LocalHttpServer server (TestAddresses::address (11, 4));
    ASSERT_TRUE (server.isBound());
    using O = CCloudReply::Outcome;
    struct Case { int status; O outcome; int reported; bool success; };
    // Any 2xx status counts as an answer with 0 stored as the status. Any other status, redirects
    // included, gives badStatus and keeps its code.
    const Case cases[] = {
        { 200, O::answered, 0, true },
        { 201, O::answered, 0, true },
        { 302, O::badStatus, 302, false },
        { 404, O::badStatus, 404, false },
        { 500, O::badStatus, 500, false },
        { 503, O::badStatus, 503, false },
    };
    for (const auto& c : cases)
    {
        // Every case returns the same successful body, so only the status decides the outcome.
        server.setReply ("get", LocalHttpServer::Reply::withStatus (c.status, R"({"ret": 0, "msg": "m"})"));
        const auto reply = CCloudRequest::send (CCloudRequest::endpointFor (server.getBaseAddress()),
                                                CCloudRequest::makeBody ("get", {}), CCloudRequest::versionTimeoutMs);
        EXPECT_EQ ((int) c.outcome, (int) reply.outcome) << c.status;
        EXPECT_EQ (c.reported, reply.status) << c.status;
        EXPECT_EQ (c.success, reply.succeeded()) << c.status;
    }
}

namespace
{
// A settings view, and the service of the test's own.
class VersionCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CEngine::getInstance()->stopTimer();
        server = std::make_unique<LocalHttpServer> (TestAddresses::address (11, 2));
        ASSERT_TRUE (server->isBound());
        // Views built during the test send their version check to this local server.
        CSettings::getInstance()->setValue (CCloudRequest::serviceSettingKey, server->getBaseAddress());
        // Each offer is stored as message and address joined by a bar, one string per offer.
        CUpdateOffer::setHandler ([this] (const String& message, const String& url)
        {
            offers.add (message + "|" + url);
        });
    }

    void TearDown() override
    {
        // No job of this test may answer into the next one.
        EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([] { return ! CRequestPool::getInstance()->isBusy(); }));
        TestHelpers::deliverPendingMessages();
        // Cleared before the fixture goes away, since the handler captures this fixture.
        CUpdateOffer::setHandler ({});
        CSettings::getInstance()->removeValue (CCloudRequest::serviceSettingKey);
        server.reset();
        CEngine::deleteInstance();
    }

    // Waits until the server answered the requests and their results reached the message thread.
    void settle (int requests)
    {
        // The server's count only shows that the requests were handled. The pool must also go idle
        // and its posted results be delivered before an offer can have been made.
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return server->getNumHandled() >= requests; }));
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return ! CRequestPool::getInstance()->isBusy(); }));
        TestHelpers::deliverPendingMessages();
    }

    std::unique_ptr<LocalHttpServer> server;
    juce::StringArray offers;
};
} // namespace

TEST_F (VersionCheck, RequestHasTheExactFormAndTheBodyNamesThisPlatform)
{
    // A refused reply, so this test looks only at the request the server received.
    server->setReply ("version", LocalHttpServer::Reply::json (R"({"ret": 1})"));
    CSettingsView view;
    settle (1);

    const auto requests = server->getRequests();
    ASSERT_EQ (1u, requests.size());
    EXPECT_EQ (String ("POST"), requests[0].method);
    EXPECT_EQ (String ("/release/tavlodmx"), requests[0].path);
    EXPECT_EQ (String ("application/json; charset=utf-8"), requests[0].headers["Content-Type"]);
    // JUCE's multi-line layout, which ends its lines with CR LF.
    EXPECT_EQ (String ("{\r\n  \"method\": \"version\",\r\n  \"params\": {\r\n    \"version\": \"3.3.6\",\r\n"
                       "    \"platform\": \"linux\"\r\n  }\r\n}"),
               requests[0].body);
}

TEST_F (VersionCheck, EveryReplyOfTheTableIsHandledAsDecided)
{
    using R = LocalHttpServer::Reply;
    struct Case { const char* name; R reply; const char* offer; };
    // Only a 2xx reply whose "ret" is numeric zero makes an offer. With no msg or url, the offer
    // is two empty parts around the bar. Refusals, missing or text codes, broken or absent bodies,
    // redirects and server errors make none.
    const Case cases[] = {
        { "newer", R::json (R"({"ret": 0, "msg": "3.4 is out", "url": "https://example.org/get"})"), "3.4 is out|https://example.org/get" },
        { "no msg", R::json (R"({"ret": 0})"), "|" },
        { "refused", R::json (R"({"ret": 1, "msg": "Up to date"})"), nullptr },
        { "no ret", R::json (R"({"msg": "3.4 is out", "url": "https://example.org/get"})"), nullptr },
        { "text ret", R::json (R"({"ret": "0", "msg": "3.4 is out"})"), nullptr },
        { "broken", R::json (R"({"ret": 0, "msg": )"), nullptr },
        { "none", R::nothing(), nullptr },
        { "redirect", R::withStatus (302, R"({"ret": 0, "msg": "3.4 is out", "url": "https://example.org/get"})"), nullptr },
        { "server error", R::withStatus (500, R"({"ret": 0, "msg": "3.4 is out", "url": "https://example.org/get"})"), nullptr },
        // A byte that is no UTF-8 reaches the operator as U+FFFD, never as the bytes themselves.
        { "not UTF-8", R::json (String::fromUTF8 ("{\"ret\": 0, \"msg\": \"3.4 \xfb\xc3\", \"url\": \"https://example.org/get\"}")),
          "3.4 \xef\xbf\xbd\xef\xbf\xbd|https://example.org/get" },
    };
    // The server's handled count is never reset, so settle waits for the running total of
    // requests.
    int sent = 0;
    for (const auto& c : cases)
    {
        offers.clear();
        server->setReply ("version", c.reply);
        {
            // A new view per case, destroyed at the end of its scope once its one request has
            // settled.
            CSettingsView view;
            settle (++sent);
        }
        if (c.offer != nullptr)
            EXPECT_EQ (juce::StringArray (String::fromUTF8 (c.offer)), offers) << c.name;
        else
            EXPECT_TRUE (offers.isEmpty()) << c.name;
    }
}

TEST_F (VersionCheck, AViewGoneBeforeTheAnswerOffersNothingAndDoesNotWait)
{
    server->setReply ("version", LocalHttpServer::Reply::slow (R"({"ret": 0, "msg": "late"})", 2000));
    {
        CSettingsView view;
        // Waits only until the request reaches the server; the view is destroyed while the slow
        // reply is still pending.
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return server->getRequests().size() == 1; }));
    }
    // Destroying the view with its request outstanding did not wait for the reply.
    EXPECT_EQ (0, server->getNumHandled());
    // The server still finishes the reply, but the gone view turns it into no offer.
    settle (1);
    EXPECT_TRUE (offers.isEmpty());
}

TEST_F (VersionCheck, NothingIsSentWithoutAServiceAddressOrToAnAddressOffTheMachine)
{
    // An empty address and a plain HTTP address off the machine; endpointFor rejects both, so no
    // view may send anything.
    for (const auto* address : { "", "http://cloud.example.org" })
    {
        CSettings::getInstance()->setValue (CCloudRequest::serviceSettingKey, address);
        CSettingsView view;
        // The result is ignored; the pumping only gives any job that was started the chance to
        // reach the server.
        TestHelpers::pumpMessagesUntil ([] { return ! CRequestPool::getInstance()->isBusy(); });
    }
    EXPECT_EQ (0u, server->getRequests().size());
}

TEST_F (VersionCheck, ShutdownCancelsARunningRequestInsteadOfWaitingForIt)
{
    server->setReply ("version", LocalHttpServer::Reply::slow (R"({"ret": 0, "msg": "late"})", 8000));
    {
        CSettingsView view;
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return server->getRequests().size() == 1; }));
    }
    // Deleting the pool, as shutdown does, ends the request before the server answers.
    delete CRequestPool::getInstance();
    EXPECT_EQ (0, server->getNumHandled());
    // Delivers whatever the cancelled job posted, which must not produce an offer.
    TestHelpers::deliverPendingMessages();
    EXPECT_TRUE (offers.isEmpty());
}
