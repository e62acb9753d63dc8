#include "support/TestHelpers.h"

#include <gtest/gtest.h>

TEST (ParameterLayout, HasFourteenParameters)
{
    BriskotaneAudioProcessor p;
    EXPECT_EQ (p.getParameters().size(), 14);
}
