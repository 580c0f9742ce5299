/*
 * Drives the Mobile settings page of a one-fixture show against a LocalHttpServer whose reply for
 * each request method the test sets, then reads back the requests the server recorded and the
 * page's status and project id texts. SetUp points the service setting at that server and names
 * the project. TearDown destroys the page first, waits for the request pool to go idle and checks
 * no upload is left running before clearing the settings and the engine. Every exchange is awaited
 * with settle. Uploads carry the show as base64 of zlib-compressed one-line JSON, which
 * decodePayload unpacks.
 */
#include "CCloudRequest.h"
#include "CEngine.h"
#include "CMobileSettings.h"
#include "CRequestPool.h"
#include "CSettings.h"
#include "EngineRig.h"
#include "LocalHttpServer.h"
#include "TestAddresses.h"
#include "TestHelpers.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

using juce::String;
using R = LocalHttpServer::Reply;

namespace
{
// The Mobile page on a small show, talking to a service of the test's own.
class MobileSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = EngineRig::freshEngine();
        // One fixture is added so that the uploaded model's "fixtures" holds exactly one entry,
        // which the first upload test checks.
        EngineRig::addFixture (1, EngineRig::addProfile (2), 1, 1);
        server = std::make_unique<LocalHttpServer> (TestAddresses::address (12, 2));
        // Without a bound server no request test means anything, so a failure here stops SetUp.
        ASSERT_TRUE (server->isBound());
        // The page and its requests read the service address from this setting, as the
        // service-field test shows by changing it.
        CSettings::getInstance()->setValue (CCloudRequest::serviceSettingKey, server->getBaseAddress());
        // The file name without folder or extension is what the upload sends as projectName,
        // "Summer Tour".
        CSettings::getInstance()->setValue ("project", "/shows/Summer Tour.dmx");
    }

    void TearDown() override
    {
        // The page goes first, so a reply still arriving finds no page to update.
        page.reset();
        // Requests still in the pool must finish before the server they talk to is destroyed.
        EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([] { return ! CRequestPool::getInstance()->isBusy(); }));
        TestHelpers::deliverPendingMessages();
        // The running flag is static and outlives any page; left set, it would refuse the next
        // test's uploads.
        EXPECT_FALSE (CMobileSettings::isUploadRunning());
        CSettings::getInstance()->removeValue (CCloudRequest::serviceSettingKey);
        CSettings::getInstance()->removeValue ("project");
        server.reset();
        CEngine::deleteInstance();
    }

    // The page as the settings view shows it.
    void showPage()
    {
        // Each call builds a new page and drops the earlier one.
        page = std::make_unique<CMobileSettings>();
        page->setVisible (false);
        page->setBounds (0, 0, 600, 300);
        // Going from hidden to shown is what starts the check of a project that has an id: a get
        // request, as the tests that settle right after showPage rely on.
        page->setVisible (true);
    }

    juce::Button& pushButton()
    {
        // The first TextButton child is taken as the upload button.
        auto* b = ViewTestKit::findChildOfType<juce::TextButton> (*page);
        EXPECT_NE (nullptr, b);
        return *b;
    }

    // The page's buttonClicked is called directly, so no mouse events are involved.
    void push() { page->buttonClicked (&pushButton()); }

    void settle (int requests)
    {
        // The server's count is a running total for the whole test, so callers pass the number of
        // requests expected so far, not the number of new ones.
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return server->getNumHandled() >= requests; }));
        // The pool going idle means the reply has been read; deliverPendingMessages then hands the
        // page the messages carrying it.
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return ! CRequestPool::getInstance()->isBusy(); }));
        TestHelpers::deliverPendingMessages();
    }

    static juce::var paramsOf (const LocalHttpServer::Request& request)
    {
        // Only the "params" object of the request body, where the page puts the project and the
        // id.
        return juce::JSON::parse (request.body)["params"];
    }

    // Base64, then zlib, back to the text the payload was made from.
    static String decodePayload (const String& payload, juce::MemoryBlock& compressed)
    {
        juce::MemoryOutputStream decoded;
        EXPECT_TRUE (juce::Base64::convertFromBase64 (decoded, payload));
        // The compressed bytes are handed back so that the caller can check the zlib header.
        compressed = decoded.getMemoryBlock();
        juce::MemoryInputStream in (compressed, false);
        // zlibFormat expects a two-byte zlib header, not a gzip one.
        juce::GZIPDecompressorInputStream zlib (&in, false, juce::GZIPDecompressorInputStream::zlibFormat);
        return zlib.readEntireStreamAsString();
    }

    CEngine* engine = nullptr;
    std::unique_ptr<LocalHttpServer> server;
    std::unique_ptr<CMobileSettings> page;
};
} // namespace

TEST_F (MobileSettingsTest, FirstUploadSendsTheShowAndStoresTheNewID)
{
    // The returned id is what the page stores, and the diff text is what it shows as its status.
    server->setReply ("upload", R::json (R"({"ret": 0, "id": "tv-17", "diff": "1 fixture"})"));
    // Cleared, so that the isChanged check further down shows that storing a new id marks the show
    // changed.
    engine->setChanged (false);
    showPage();
    // With no id there is nothing to check, so showing the page sends no request and leaves the
    // status empty.
    EXPECT_EQ (String(), page->getStatusText()) << "a project without an id asks nothing";
    EXPECT_EQ (String(), page->getProjectIDText());

    push();
    // The status is set at once on the press, before any reply.
    EXPECT_EQ (String ("Uploading..."), page->getStatusText());
    settle (1);

    const auto requests = server->getRequests();
    ASSERT_EQ (1u, requests.size());
    EXPECT_EQ (String ("POST"), requests[0].method);
    EXPECT_EQ (String ("/release/tavlodmx"), requests[0].path);
    EXPECT_EQ (String ("application/json; charset=utf-8"), requests[0].headers["Content-Type"]);
    // The body is JSON indented by two spaces with CRLF line ends, with "method" first and
    // "project" first inside "params".
    EXPECT_TRUE (requests[0].body.startsWith ("{\r\n  \"method\": \"upload\",\r\n  \"params\": {\r\n    \"project\": \""));

    const auto params = paramsOf (requests[0]);
    ASSERT_NE (nullptr, params.getDynamicObject());
    EXPECT_EQ (1, params.getDynamicObject()->getProperties().size()) << "no id yet";

    juce::MemoryBlock compressed;
    const auto text = decodePayload (params["project"].toString(), compressed);
    // A zlib stream holds at least its two header bytes and its four-byte Adler-32 trailer.
    ASSERT_GE (compressed.getSize(), 6u);
    EXPECT_EQ (0x78, (int) (juce::uint8) compressed[0]) << "zlib header: deflate, 32K window";
    EXPECT_EQ (0x9c, (int) (juce::uint8) compressed[1]) << "zlib header: default level";
    // The model is written compactly, without a CR or LF anywhere.
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << "one line";
    EXPECT_TRUE (text.startsWith (R"({"cookie": "tavlodmx", "version": 197382, )")) << text.substring (0, 80);
    const auto model = juce::JSON::parse (text);
    for (const auto* key : { "master", "speed", "projectName", "projectUniqueID", "settings", "profiles", "fixtures",
                             "groups", "presets", "effects", "sequences", "cuelists", "executers", "layouts", "scripts" })
        EXPECT_TRUE (model.hasProperty (key)) << key;
    // The workspace and the stored id are left out of the uploaded model.
    EXPECT_FALSE (model.hasProperty ("workspace"));
    EXPECT_FALSE (model.hasProperty ("projectID"));
    EXPECT_EQ (String ("Summer Tour"), model["projectName"].toString());
    EXPECT_EQ (1, model["fixtures"].getDynamicObject()->getProperties().size());

    EXPECT_EQ (String ("tv-17"), engine->getProjectID());
    // Storing the new id marks the show changed.
    EXPECT_TRUE (engine->isChanged());
    EXPECT_EQ (String ("tv-17"), page->getProjectIDText());
    EXPECT_EQ (String ("1 fixture"), page->getStatusText());
}

TEST_F (MobileSettingsTest, UploadOfAProjectWithAnIDSendsItAndTheSameIDLeavesTheProjectUnchanged)
{
    engine->setProjectID ("tv-17");
    // The name already matches the project path, so the upload changes neither the name nor the
    // id.
    engine->setProjectName ("Summer Tour"); // as the upload names it: no change there either
    engine->setChanged (false);
    server->setReply ("get", R::json (R"({"ret": 0, "diff": "in step"})"));
    server->setReply ("upload", R::json (R"({"ret": 0, "id": "tv-17", "diff": "updated"})"));
    showPage();
    // Showing a page for a project with an id sends a "get" first, which is request 1.
    settle (1);
    push();
    settle (2);

    const auto requests = server->getRequests();
    ASSERT_EQ (2u, requests.size());
    EXPECT_EQ (String ("get"), requests[0].jsonMethod());
    EXPECT_EQ (String ("tv-17"), paramsOf (requests[1])["id"].toString());
    const auto keys = paramsOf (requests[1]).getDynamicObject()->getProperties();
    // With an id, the upload params hold exactly two keys, in the order project, then id.
    ASSERT_EQ (2, keys.size());
    EXPECT_EQ (juce::Identifier ("project"), keys.getName (0));
    EXPECT_EQ (juce::Identifier ("id"), keys.getName (1));
    // The same id coming back leaves the show unchanged.
    EXPECT_FALSE (engine->isChanged());
    EXPECT_EQ (String ("updated"), page->getStatusText());
}

TEST_F (MobileSettingsTest, ShowingThePageChecksTheProjectAndShowsEveryReplyAsDecided)
{
    engine->setProjectID ("tv-17");
    struct Case { const char* name; R reply; String status; };
    // Only a numeric ret counts as a result, so the text "0" reads as none. A nonzero ret shows
    // its msg, or an empty status when it has none. 302 and 500 are reported with their code even
    // though their bodies would pass.
    const Case cases[] = {
        { "diff", R::json (R"({"ret": 0, "diff": "2 cues changed"})"), "2 cues changed" },
        { "refused", R::json (R"({"ret": 3, "msg": "Unknown project"})"), "Unknown project" },
        { "refused without msg", R::json (R"({"ret": 3})"), "" },
        { "no ret", R::json (R"({"diff": "2 cues changed"})"), "The check failed: the reply holds no result." },
        { "text ret", R::json (R"({"ret": "0", "diff": "x"})"), "The check failed: the reply holds no result." },
        { "broken", R::json ("{\"ret\": 0, "), "The check failed: the reply could not be read." },
        { "none", R::nothing(), "The check failed: no answer from the cloud service." },
        { "redirect", R::withStatus (302, R"({"ret": 0, "diff": "moved"})"), "The check failed: the cloud service answered with HTTP status 302." },
        { "server error", R::withStatus (500, R"({"ret": 0, "diff": "x"})"), "The check failed: the cloud service answered with HTTP status 500." },
    };
    // The count of requests sent so far, since settle waits for the server's running total.
    int sent = 0;
    for (const auto& c : cases)
    {
        server->setReply ("get", c.reply);
        // Each case shows a new page, whose showing sends another get.
        showPage();
        EXPECT_EQ (String ("Checking..."), page->getStatusText()) << c.name;
        EXPECT_EQ (String ("tv-17"), page->getProjectIDText());
        settle (++sent);
        EXPECT_EQ (c.status, page->getStatusText()) << c.name;
        // The get body holds only the id.
        EXPECT_EQ (String ("{\r\n  \"method\": \"get\",\r\n  \"params\": {\r\n    \"id\": \"tv-17\"\r\n  }\r\n}"),
                   server->getRequests().back().body);
    }
}

TEST_F (MobileSettingsTest, FailedUploadsAreShownAndStoreNoID)
{
    struct Case { const char* name; R reply; String status; };
    // A nonzero ret is a refusal even when an id is present, and ret 0 without an id is still a
    // failure.
    const Case cases[] = {
        { "refused", R::json (R"({"ret": 2, "msg": "Too large", "id": "x"})"), "Too large" },
        { "no id", R::json (R"({"ret": 0, "diff": "d"})"), "The upload failed: the reply holds no project id." },
        { "no ret", R::json (R"({"id": "x"})"), "The upload failed: the reply holds no result." },
        { "broken", R::json ("not json"), "The upload failed: the reply could not be read." },
        { "none", R::nothing(), "The upload failed: no answer from the cloud service." },
        { "redirect", R::withStatus (302, R"({"ret": 0, "id": "x", "diff": "d"})"), "The upload failed: the cloud service answered with HTTP status 302." },
        { "unavailable", R::withStatus (503, R"({"ret": 0, "id": "x", "diff": "d"})"), "The upload failed: the cloud service answered with HTTP status 503." },
    };
    // One page serves all cases, since each upload has finished before the next press.
    showPage();
    int sent = 0;
    for (const auto& c : cases)
    {
        server->setReply ("upload", c.reply);
        push();
        settle (++sent);
        EXPECT_EQ (c.status, page->getStatusText()) << c.name;
        // No case stores an id, either in the engine or on the page.
        EXPECT_EQ (String(), engine->getProjectID()) << c.name;
        EXPECT_EQ (String(), page->getProjectIDText()) << c.name;
    }
}

TEST_F (MobileSettingsTest, OnlyOneUploadRunsAtATime)
{
    // The 500 ms delay keeps the first upload running while the later presses come.
    server->setReply ("upload", R::slow (R"({"ret": 0, "id": "tv-1", "diff": "d"})", 500));
    showPage();
    push();
    // A press while an upload runs sends nothing more.
    push();
    // Another page, as a row change builds, does not start a second one either.
    showPage();
    // The running flag is shared by all pages, so a new page refuses too.
    push();
    settle (1);
    // Extra time lets any second upload reach the server before the count is taken.
    TestHelpers::pumpMessages (100);
    EXPECT_EQ (1, server->countRequests ("upload"));
    EXPECT_EQ (String ("tv-1"), engine->getProjectID());

    // Once the answer has come back the flag is clear, so this press uploads again.
    push();
    settle (2);
    EXPECT_EQ (2, server->countRequests ("upload")) << "the next press after the answer uploads again";
}

TEST_F (MobileSettingsTest, APageGoneBeforeTheAnswerShowsNothingButTheIDIsStored)
{
    server->setReply ("upload", R::slow (R"({"ret": 0, "id": "tv-9", "diff": "d"})", 300));
    showPage();
    push();
    page.reset();
    settle (1);
    // The reply's id reaches the engine even though no page is left to show it.
    EXPECT_EQ (String ("tv-9"), engine->getProjectID());

    // A check whose page went is dropped as well.
    server->setReply ("get", R::slow (R"({"ret": 0, "diff": "late"})", 300));
    showPage();
    page.reset();
    // The late reply to the check must be dropped without a page; the test only needs it to
    // complete.
    settle (2);
}

TEST_F (MobileSettingsTest, WithoutAServiceNothingIsSentAndThePageSaysSo)
{
    engine->setProjectID ("tv-17");
    // An empty address and a plain http address of another host.
    for (const auto* address : { "", "http://cloud.example.org" })
    {
        CSettings::getInstance()->setValue (CCloudRequest::serviceSettingKey, address);
        showPage();
        const auto expected = String (address).isEmpty()
                                  ? String ("No cloud service is set.")
                                  : String ("The cloud service address is not usable: it must be an https address.");
        EXPECT_EQ (expected, page->getStatusText());
        push();
        // Pressing leaves the same status and starts no upload.
        EXPECT_EQ (expected, page->getStatusText());
        EXPECT_FALSE (CMobileSettings::isUploadRunning());
    }
    // Neither address sent anything to the test server.
    EXPECT_EQ (0u, server->getRequests().size());
}

TEST_F (MobileSettingsTest, TheServiceFieldShowsAndSetsTheAddressTheRequestsCanUse)
{
    const auto key = CCloudRequest::serviceSettingKey;
    const auto refused = String ("The cloud service address is not usable: it must be an https address.");
    struct Case { const char* typed; const char* stored; String status; };
    // Typed text is trimmed. A refused address leaves the previously stored value and shows the
    // refusal. User info in the address and a missing scheme are refused, and an empty field
    // clears the setting.
    const Case cases[] = {
        { "https://cloud.tavlo.test", "https://cloud.tavlo.test", "" },
        { "  https://cloud.tavlo.test/tv  ", "https://cloud.tavlo.test/tv", "" },
        { "http://cloud.tavlo.test", "https://cloud.tavlo.test/tv", refused },
        { "ftp://cloud.tavlo.test", "https://cloud.tavlo.test/tv", refused },
        { "https://someone@cloud.tavlo.test", "https://cloud.tavlo.test/tv", refused },
        { "cloud.tavlo.test", "https://cloud.tavlo.test/tv", refused },
        { "http://127.12.250.2:8080", "http://127.12.250.2:8080", "" },
        { "", "", "No cloud service is set." },
    };
    showPage();
    auto& field = page->getServiceEditor();
    // The field starts with the address SetUp stored.
    EXPECT_EQ (server->getBaseAddress(), field.getText()) << "shows the setting";
    for (const auto& c : cases)
    {
        // Set without a change notification, so only the Return key below commits it.
        field.setText (c.typed, false);
        ViewTestKit::pressKey (field, juce::KeyPress::returnKey);
        TestHelpers::deliverPendingMessages();
        EXPECT_EQ (String (c.stored), CSettings::getInstance()->getValue (key)) << c.typed;
        EXPECT_EQ (c.status, page->getStatusText()) << c.typed;
    }

    // Empty, nothing is sent.
    push();
    // Once the setting is cleared, a press sends nothing.
    EXPECT_EQ (String ("No cloud service is set."), page->getStatusText());
    EXPECT_FALSE (CMobileSettings::isUploadRunning());
    EXPECT_EQ (0u, server->getRequests().size());

    // A new address is used at once: the project's check goes to it.
    engine->setProjectID ("tv-17");
    server->setReply ("get", R::json (R"({"ret": 0, "diff": "in step"})"));
    // Committing the test server's address again makes the page check the project with its id at
    // once.
    field.setText (server->getBaseAddress(), false);
    ViewTestKit::pressKey (field, juce::KeyPress::returnKey);
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (server->getBaseAddress(), CSettings::getInstance()->getValue (key));
    // This is the first request the server has handled in this test.
    settle (1);
    EXPECT_EQ (String ("in step"), page->getStatusText());
}
