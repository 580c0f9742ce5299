// Replies of the cloud and version service (any bytes a server sends, read by CCloudReply), and the
// service address from the per-user settings (read by CCloudRequest::endpointFor).
#include "CCloudReply.h"
#include "CCloudRequest.h"
#include "CUTF8.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = CUTF8::decode (data, size);
    const auto reply = CCloudReply::parse (text);

    // A success is only ever a numeric 0; a failure never carries texts it did not read.
    if (reply.succeeded())
        FuzzSupport::require (reply.outcome == CCloudReply::Outcome::answered && reply.ret == 0);
    if (reply.outcome == CCloudReply::Outcome::notJSON)
        FuzzSupport::require (reply.msg.isEmpty() && reply.id.isEmpty() && reply.url.isEmpty() && reply.diff.isEmpty());

    // An address is either refused or leads over TLS, or to a loopback address in plain HTTP.
    const auto endpoint = CCloudRequest::endpointFor (text).toString (false);
    FuzzSupport::require (endpoint.isEmpty() || endpoint.startsWith ("https://") || endpoint.startsWith ("http://127."));
    FuzzSupport::require (endpoint.isEmpty() || endpoint.endsWith (CCloudRequest::servicePath));
    return 0;
}
