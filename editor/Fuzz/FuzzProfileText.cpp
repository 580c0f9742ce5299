// Profile files: JSON text read by CProfile.
#include "CProfile.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto json = FuzzSupport::json (data, size);
    CProfile profile (json, 1);
    profile.getName();
    const auto text = profile.getJSONText();
    FuzzSupport::require (text.length() <= 64 * ((int) size + 64));

    // Every cell of a small profile; a huge cell count must not cost anything per cell.
    for (int cell = 0; cell <= juce::jmin (profile.getNumCells(), 8); ++cell)
        for (const auto& parameter : profile.getParameters (cell))
        {
            parameter.getOptionIndex (0.5f);
            parameter.getOption (0);
            CParameter::getCategory (parameter.getType());
        }

    // The text constructor, as the profile editor and the profile folder use it.
    CProfile fromText (CUTF8::decode (data, size), 2);
    return 0;
}
