// One runner for every test program: a private HOME, JUCE's GUI initialiser, then GoogleTest.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

int main (int argc, char** argv)
{
    // Before JUCE or any test reads it: the user's real folders are never touched.
    std::string homeTemplate = "/tmp/briskotane-test-home-XXXXXX";
    if (mkdtemp (homeTemplate.data()) == nullptr)
        return 2;

    setenv ("HOME", homeTemplate.c_str(), 1);

    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    juce::File (juce::String (homeTemplate)).deleteRecursively();
    return result;
}
