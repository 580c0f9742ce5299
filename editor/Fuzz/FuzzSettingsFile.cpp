// The per-user settings file, read by CSettingsFile; and any text stored as a value, which must come back
// exactly.
#include "CSettingsFile.h"
#include "FuzzSupport.h"

// Parses the input as a settings file and, when that succeeds, requires that formatting the values
// and parsing them again gives the same pairs. Then it stores the input's text as the value of
// "artnetOutput" and, when not empty, also as a key, and requires that this round trip holds too
// unless the formatted text exceeds the file size limit.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The false makes keys compare with case, so two keys differing only in case stay separate
    // pairs and must both come back.
    juce::StringPairArray values (false);
    if (CSettingsFile::parse (data, size, values).wasOk())
    {
        const auto written = CSettingsFile::format (values);
        juce::StringPairArray again (false);
        FuzzSupport::require (CSettingsFile::parse (written.toRawUTF8(), written.getNumBytesAsUTF8(), again).wasOk());
        FuzzSupport::require (again == values);
    }

    juce::StringPairArray typed (false);
    const auto text = CUTF8::decode (data, size);
    typed.set ("artnetOutput", text);
    if (text.isNotEmpty())
        typed.set (text, "key");
    const auto written = CSettingsFile::format (typed);
    if (written.getNumBytesAsUTF8() > CSettingsFile::maxFileBytes)
        return 0;
    juce::StringPairArray again (false);
    FuzzSupport::require (CSettingsFile::parse (written.toRawUTF8(), written.getNumBytesAsUTF8(), again).wasOk());
    FuzzSupport::require (again == typed);
    return 0;
}
