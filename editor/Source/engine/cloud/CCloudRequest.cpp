#include "CCloudRequest.h"

#include "CEngine.h"
#include "CJSONWriter.h"
#include "CRequestDeadline.h"
#include "CRequestPool.h"
#include "CSettings.h"
#include "CUTF8.h"

namespace
{
// A dotted IPv4 address in 127.0.0.0/8, written out in full (no names: "localhost" could be anything).
bool isLoopbackIPv4 (const juce::String& host)
{
    auto parts = juce::StringArray::fromTokens (host, ".", "");
    if (parts.size() != 4)
        return false;
    for (const auto& part : parts)
        if (part.isEmpty() || part.length() > 3 || ! part.containsOnly ("0123456789") || part.getIntValue() > 255)
            return false;
    return parts[0].getIntValue() == 127;
}
} // namespace

juce::URL CCloudRequest::endpointFor (const juce::String& serviceAddress)
{
    auto base = serviceAddress.trim();
    while (base.endsWithChar ('/'))
        base = base.dropLastCharacters (1);
    if (base.isEmpty())
        return {};

    // Only scheme, host and an optional port and path prefix: nothing that could move the request to
    // another host (user information) or change it (query, fragment).
    if (base.containsAnyOf ("@?#\\ \t\r\n"))
        return {};

    const juce::URL url (base);
    const auto scheme = url.getScheme().toLowerCase();
    const auto host = url.getDomain();
    if (host.isEmpty() || ! base.startsWithIgnoreCase (scheme + "://"))
        return {};
    if (scheme != "https" && ! (scheme == "http" && isLoopbackIPv4 (host)))
        return {};

    // The scheme in the case every peer expects; schemes are the same in any case.
    return juce::URL (scheme + base.substring (scheme.length()) + servicePath);
}

juce::URL CCloudRequest::getEndpoint()
{
    return endpointFor (CSettings::getInstance()->getValue (serviceSettingKey));
}

juce::String CCloudRequest::makeBody (const juce::String& method, const juce::var& params)
{
    auto* request = new juce::DynamicObject();
    request->setProperty ("method", method);
    request->setProperty ("params", params);
    return CJSONWriter::toString (juce::var (request), false, 15);
}

juce::String CCloudRequest::getPlatformName()
{
   #if JUCE_MAC
    return "mac";
   #elif JUCE_WINDOWS
    return "windows";
   #else
    return "linux";
   #endif
}

juce::String CCloudRequest::makeVersionBody()
{
    auto* params = new juce::DynamicObject();
    params->setProperty ("version", versionText);
    params->setProperty ("platform", getPlatformName());
    return makeBody ("version", juce::var (params));
}

juce::String CCloudRequest::makeProjectPayload()
{
    auto* project = new juce::DynamicObject();
    project->setProperty ("cookie", "tavlodmx");
    project->setProperty ("version", versionNumber);
    CEngine::getInstance()->toJSON (project, false);
    const auto line = CJSONWriter::toString (juce::var (project), true, 15);

    juce::MemoryOutputStream compressed (256);
    {
        // JUCE's defaults are zlib's: the zlib format, default level, 15 window bits, memory level 8.
        juce::GZIPCompressorOutputStream zlib (compressed);
        zlib.write (line.toRawUTF8(), line.getNumBytesAsUTF8());
        zlib.flush();
    }
    return juce::Base64::toBase64 (compressed.getData(), compressed.getDataSize());
}

CCloudReply CCloudRequest::send (const juce::URL& endpoint, const juce::String& body, int timeoutMs,
                                 int deadlineMs)
{
    if (endpoint.isEmpty())
        return CCloudReply (CCloudReply::Outcome::notSent);

    // No redirects: one could lead away from TLS or from the loopback address.
    juce::WebInputStream stream (endpoint.withPOSTData (body), true);
    stream.withExtraHeaders (contentTypeHeader)
        .withConnectionTimeout (timeoutMs)
        .withNumRedirectsToFollow (0)
        .withCustomRequestCommand ("POST");

    // Known to the pool while it runs, so that shutdown cancels it rather than waiting for it.
    struct Tracked
    {
        explicit Tracked (juce::WebInputStream& s) : stream (s), tracked (CRequestPool::track (&s)) {}
        ~Tracked() { if (tracked) CRequestPool::untrack (&stream); }
        juce::WebInputStream& stream;
        const bool tracked;
    } tracking (stream);

    if (! tracking.tracked)
        return CCloudReply (CCloudReply::Outcome::noConnection);

    juce::MemoryOutputStream replyBytes;
    {
        const CRequestDeadline deadline (stream, deadlineMs);
        if (! stream.connect (nullptr) || stream.isError() || deadline.hasPassed())
            return CCloudReply (CCloudReply::Outcome::noConnection);

        // A redirect or a server error may carry JSON too, but only a 2xx status is the service speaking.
        const auto status = stream.getStatusCode();
        if (status < 200 || status > 299)
        {
            CCloudReply refused (CCloudReply::Outcome::badStatus);
            refused.status = status;
            return refused;
        }

        replyBytes.writeFromInputStream (stream, maxReplyBytes + 1);
        if (deadline.hasPassed())
            return CCloudReply (CCloudReply::Outcome::noConnection);
    }
    if (replyBytes.getDataSize() == 0 && ! stream.isExhausted())
        return CCloudReply (CCloudReply::Outcome::noConnection);
    if ((int) replyBytes.getDataSize() > maxReplyBytes)
        return CCloudReply (CCloudReply::Outcome::notJSON);

    // A reply can be any bytes: checked as UTF-8 before they become a juce::String.
    const auto text = CUTF8::decode (replyBytes.getData(), replyBytes.getDataSize());
    // Replies carry the project's cloud id: they go to the log in debug builds only.
    DBG ("Cloud service reply: " << text);
    return CCloudReply::parse (text);
}
