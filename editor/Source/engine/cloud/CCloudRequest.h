#pragma once

#include "CCloudReply.h"

#include <juce_core/juce_core.h>

// The one form of every request to the cloud and version service: a POST of {"method", "params"} as JSON
// to <service address>/release/tavlodmx with a JSON content type. The service address is a per-user
// setting, empty by default: then nothing is sent. It must be an https address (the certificate is
// checked), or a plain http one on a loopback address, which is what local tests use.
class CCloudRequest
{
public:
    // The per-user setting holding the service's base address, for example "https://cloud.example.org".
    static constexpr const char* serviceSettingKey = "cloudService";
    static constexpr const char* servicePath = "/release/tavlodmx";
    static constexpr const char* contentTypeHeader = "Content-Type: application/json; charset=utf-8";
    // The program version the service knows us by, and the same as the project file's number.
    static constexpr const char* versionText = "3.3.6";
    static constexpr int versionNumber = 3 * 65536 + 3 * 256 + 6;
    static constexpr int versionTimeoutMs = 5000;
    static constexpr int cloudTimeoutMs = 10000;
    // The whole request, from connecting to the reply's last byte. Bodies and replies are small (an
    // upload is the compressed show): what has not ended by then never will at a usable pace.
    static constexpr int requestDeadlineMs = 25000;
    // Replies are a few lines; a larger one is not read into memory.
    static constexpr int maxReplyBytes = 1024 * 1024;

    // The endpoint for a base address; invalid (empty) when the address is empty or may not be used.
    static juce::URL endpointFor (const juce::String& serviceAddress);
    // The endpoint of the service named in the per-user settings.
    static juce::URL getEndpoint();

    // The body: {"method": method, "params": params} in JSON's multi-line layout.
    static juce::String makeBody (const juce::String& method, const juce::var& params);

    // "linux", "mac" or "windows": the platform named in the version request.
    static juce::String getPlatformName();

    // The version request's body.
    static juce::String makeVersionBody();

    // The show model for the upload: {"cookie", "version", then the engine's model} as one JSON line,
    // zlib-compressed and Base64-encoded. Message thread (it reads the model).
    static juce::String makeProjectPayload();

    // Sends the body and reads the reply. The timeout bounds connecting and a stalled transfer, the
    // deadline the whole request; only a 2xx status is the service's answer. Blocks the calling thread
    // until the deadline at most: call it on a pool thread, never on the message thread.
    static CCloudReply send (const juce::URL& endpoint, const juce::String& body, int timeoutMs,
                             int deadlineMs = requestDeadlineMs);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCloudRequest)
};
