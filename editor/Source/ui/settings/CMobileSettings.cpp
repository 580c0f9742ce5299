/*
 * Edits the cloud service address and runs the check and upload requests for the open project. The
 * request code must accept a typed address before it goes into the per-user settings. Each request
 * builds its body on the message thread and is sent from the request pool. Its reply comes back
 * through callAsync, where a weak reference drops it if the page has gone. The static flag is
 * shared by every page and outlives them, so a page opened during an upload shows it and cannot
 * start another.
 */
#include "CMobileSettings.h"

#include "CCloudRequest.h"
#include "CEngine.h"
#include "CRequestPool.h"
#include "CSettings.h"
#include "ThemeColours.h"

// Read and written only on the message thread. startUpload sets it and the upload's reply callback
// clears it.
bool CMobileSettings::uploadRunning = false;

namespace
{
// The open project's file name without its extension, from the per-user setting "project".
juce::String projectFileName()
{
    // Splits on "/" only. "shows/club.v2.json" gives "club.v2", and a name without a dot, such as
    // "club", comes back whole.
    const auto path = CSettings::getInstance()->getValue ("project");
    const auto name = path.fromLastOccurrenceOf ("/", false, false);
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}
} // namespace

CMobileSettings::CMobileSettings() : engine (CEngine::getInstance())
{
    addAndMakeVisible (info);

    service.setTextToShowWhenEmpty ("https://...", getSecondaryTextColour());
    service.setText (CSettings::getInstance()->getValue (CCloudRequest::serviceSettingKey), juce::dontSendNotification);
    service.addListener (this);
    addAndMakeVisible (service);
    serviceLabel.attachToComponent (&service, true);
    addAndMakeVisible (serviceLabel);

    projectID.setReadOnly (true);
    // The grey hint would hardly show on the editor's own grey.
    projectID.setColour (juce::TextEditor::backgroundColourId, getBackgroundColour());
    projectID.setTextToShowWhenEmpty ("Push to cloud to see ID", juce::Colours::grey);
    projectID.setText (engine->getProjectID(), juce::dontSendNotification);
    addAndMakeVisible (projectID);

    projectIDLabel.attachToComponent (&projectID, true);
    addAndMakeVisible (projectIDLabel);

    addAndMakeVisible (status);

    push.addListener (this);
    addAndMakeVisible (push);

    // A service that yields no endpoint is reported first. Otherwise an upload that an earlier
    // page started is shown as running.
    if (CCloudRequest::getEndpoint().isEmpty())
        status.setText (describeMissingService(), juce::dontSendNotification);
    else if (uploadRunning)
        status.setText ("Uploading...", juce::dontSendNotification);
}

CMobileSettings::~CMobileSettings()
{
    push.removeListener (this);
    service.removeListener (this);
}

void CMobileSettings::resized()
{
    info.setBounds (0, 0, getWidth(), 25);
    service.setBounds (100, 40, 330, 25);
    projectID.setBounds (100, 75, 200, 25);
    // Wider than the field's height suggests: the button's text needs it.
    push.setBounds (projectID.getRight() + 10, 75, 120, 25);
    status.setBounds (0, 115, getWidth(), 25);
}

void CMobileSettings::visibilityChanged()
{
    // Hiding the page also calls here, hence the isVisible check. A project without a cloud id is
    // never checked.
    if (isVisible() && engine->getProjectID().isNotEmpty())
        startCheck();
}

void CMobileSettings::buttonClicked (juce::Button* button)
{
    if (button == &push)
        startUpload();
}

void CMobileSettings::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    if (&editor == &service)
        applyServiceAddress();
}

void CMobileSettings::textEditorFocusLost (juce::TextEditor& editor)
{
    if (&editor == &service)
        applyServiceAddress();
}

// The raw text is compared, so spaces the operator added still count as typed; applyServiceAddress
// then trims them.
void CMobileSettings::applyTypedEntries()
{
    // The field shows the stored address until the operator types.
    if (service.getText() != CSettings::getInstance()->getValue (CCloudRequest::serviceSettingKey))
        applyServiceAddress();
}

void CMobileSettings::applyServiceAddress()
{
    // Surrounding spaces are dropped before both the check and the storing. An empty address is
    // accepted and clears the service.
    const auto address = service.getText().trim();
    auto* settings = CSettings::getInstance();
    // The request code's own check decides: what it would not send to is not stored.
    if (address.isNotEmpty() && CCloudRequest::endpointFor (address).isEmpty())
    {
        // The typed text stays in the field and nothing is stored, so the operator can correct it.
        status.setText (describeUnusableService(), juce::dontSendNotification);
        return;
    }

    // Comparing with the stored value means an unchanged address neither rewrites the setting nor
    // starts a new check.
    const bool changed = address != settings->getValue (CCloudRequest::serviceSettingKey);
    if (changed)
        settings->setValue (CCloudRequest::serviceSettingKey, address);
    service.setText (address, juce::dontSendNotification);
    // An empty address shows the missing-service text. A new address for a project with an id
    // starts a fresh check. Otherwise the status is cleared when the address changed or when it
    // still shows the unusable-address text, and left as it is when nothing changed.
    if (address.isEmpty())
        status.setText (describeMissingService(), juce::dontSendNotification);
    else if (changed && engine->getProjectID().isNotEmpty())
        startCheck();
    else if (changed || status.getText() == describeUnusableService())
        status.setText ({}, juce::dontSendNotification);
}

juce::String CMobileSettings::describeMissingService()
{
    // An address that is stored but gives no endpoint is reported as unusable rather than missing.
    const auto address = CSettings::getInstance()->getValue (CCloudRequest::serviceSettingKey).trim();
    if (address.isEmpty())
        return "No cloud service is set.";
    return describeUnusableService();
}

juce::String CMobileSettings::describeUnusableService()
{
    return "The cloud service address is not usable: it must be an https address.";
}

juce::String CMobileSettings::describeFailure (const juce::String& request, const CCloudReply& reply)
{
    // Each failure names the request, for example "The check failed: the cloud service answered
    // with HTTP status 503.". notSent means there is no usable service, and answered falls through
    // to the service's own message.
    switch (reply.outcome)
    {
        case CCloudReply::Outcome::notSent:      return describeMissingService();
        case CCloudReply::Outcome::noConnection: return "The " + request + " failed: no answer from the cloud service.";
        case CCloudReply::Outcome::notJSON:      return "The " + request + " failed: the reply could not be read.";
        case CCloudReply::Outcome::noResultCode: return "The " + request + " failed: the reply holds no result.";
        case CCloudReply::Outcome::badStatus:
            return "The " + request + " failed: the cloud service answered with HTTP status " + juce::String (reply.status) + ".";
        case CCloudReply::Outcome::answered:     break;
    }
    return reply.msg;
}

void CMobileSettings::showReply (const CCloudReply& reply, const juce::String& request)
{
    // A succeeded reply shows the service's diff text; any other reply goes through
    // describeFailure.
    status.setText (reply.succeeded() ? reply.diff : describeFailure (request, reply), juce::dontSendNotification);
}

void CMobileSettings::startCheck()
{
    const auto endpoint = CCloudRequest::getEndpoint();
    if (endpoint.isEmpty())
    {
        status.setText (describeMissingService(), juce::dontSendNotification);
        return;
    }

    status.setText ("Checking...", juce::dontSendNotification);

    // The var holds the object by reference count from here on, so no delete is needed.
    auto* params = new juce::DynamicObject();
    params->setProperty ("id", engine->getProjectID());
    const auto body = CCloudRequest::makeBody ("get", juce::var (params));

    // The weak reference travels to the pool thread but is dereferenced only on the message
    // thread, inside callAsync.
    juce::WeakReference<CMobileSettings> page (this);
    CRequestPool::getInstance()->run ([endpoint, body, page]
    {
        const auto reply = CCloudRequest::send (endpoint, body, CCloudRequest::cloudTimeoutMs);
        // The reply is captured by value, so it outlives the pool task that produced it.
        juce::MessageManager::callAsync ([page, reply]
        {
            if (auto* p = page.get())
                p->showReply (reply, "check");
        });
    });
}

void CMobileSettings::startUpload()
{
    // Two uploads of a project without an id would make two cloud projects.
    if (uploadRunning)
        return;

    // The endpoint is checked before the flag is set, so a missing service leaves no upload marked
    // as running.
    const auto endpoint = CCloudRequest::getEndpoint();
    if (endpoint.isEmpty())
    {
        status.setText (describeMissingService(), juce::dontSendNotification);
        return;
    }

    status.setText ("Uploading...", juce::dontSendNotification);

    // The snapshot is taken here, on the message thread that owns the model; only the request runs on
    // the pool.
    const auto name = projectFileName();
    // An equal name changes nothing. A different one is stored and marks the project changed
    // before the payload is built.
    if (name != engine->getProjectName())
    {
        // The name is saved with the project.
        engine->setProjectName (name);
        engine->setChanged (true);
    }
    auto* params = new juce::DynamicObject();
    params->setProperty ("project", CCloudRequest::makeProjectPayload());
    const auto id = engine->getProjectID();
    // A project without an id sends only its payload; with an id, the id goes along.
    if (id.isNotEmpty())
        params->setProperty ("id", id);
    const auto body = CCloudRequest::makeBody ("upload", juce::var (params));

    // The flag is set only once the request is about to run. The reply callback clears it whatever
    // the outcome.
    uploadRunning = true;
    juce::WeakReference<CMobileSettings> page (this);
    CRequestPool::getInstance()->run ([endpoint, body, page]
    {
        const auto reply = CCloudRequest::send (endpoint, body, CCloudRequest::cloudTimeoutMs);
        juce::MessageManager::callAsync ([page, reply]
        {
            // The flag is cleared before the page check, so a page closed during the upload still
            // frees the next press.
            uploadRunning = false;

            // The id is the project's, not the page's: it is stored even when the page has gone.
            const bool stored = reply.succeeded() && reply.id.isNotEmpty();
            if (stored)
                CEngine::getInstance()->setProjectID (reply.id);

            auto* p = page.get();
            if (p == nullptr)
                return;

            // There are three endings. A stored id is shown with the diff, a success without an id
            // gets its own text, and a failure is described by showReply.
            if (stored)
            {
                p->projectID.setText (reply.id, juce::dontSendNotification);
                p->status.setText (reply.diff, juce::dontSendNotification);
            }
            else if (reply.succeeded())
                p->status.setText ("The upload failed: the reply holds no project id.", juce::dontSendNotification);
            else
                p->showReply (reply, "upload");
        });
    });
}
