#include "CParameter.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

using juce::String;

TEST (ParameterTypes, VocabularyHasSeventyFourWordsInFixedOrder)
{
    const auto types = CParameter::getAllTypes();
    ASSERT_EQ (74, types.size());
    EXPECT_EQ (String ("dimmer.dimmer"), types[0]);
    EXPECT_EQ (String ("color.saturation"), types[29]);
    EXPECT_EQ (String ("control.fan"), types[72]);
    EXPECT_EQ (String ("generic"), types[73]);
}
