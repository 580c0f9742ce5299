#pragma once

#include <juce_core/juce_core.h>

// What came back from the cloud and version service. Only a numeric "ret" of 0 is a success: a reply
// without "ret", or with one that is not a number, is a failure and offers nothing.
class CCloudReply
{
public:
    enum class Outcome
    {
        notSent,      // no service address set, or one that may not be used
        noConnection, // no connection, no reply, or abandoned (also at the request's deadline)
        badStatus,    // an HTTP status other than 2xx, whatever the body
        notJSON,      // a reply that does not parse as a JSON object
        noResultCode, // an object without a numeric "ret"
        answered      // a numeric "ret"; 0 is success
    };

    CCloudReply() = default;
    explicit CCloudReply (Outcome failure) : outcome (failure) {}

    // Reads a reply body.
    static CCloudReply parse (const juce::String& text);

    bool succeeded() const { return outcome == Outcome::answered && ret == 0; }

    Outcome outcome = Outcome::noConnection;
    int ret = 0;
    int status = 0;   // the HTTP status of a badStatus reply
    juce::String msg, diff, id, url;

private:
    JUCE_LEAK_DETECTOR (CCloudReply)
};
