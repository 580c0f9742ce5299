#include <gtest/gtest.h>
#include "CConsoleShell.h"
#include "CDisplayChoice.h"
#include "CLookAndFeel.h"
#include "ScratchFolder.h"

#include <juce_events/juce_events.h>

#include <string>

namespace
{
// The JUCE message manager for the whole run: notification and timers need it.
class JuceEnvironment : public ::testing::Environment
{
public:
    // Views are painted with the console's own look, as in the application.
    void SetUp() override
    {
        // Set up once the tests to run are known, before anything asks for a display.
        if (runsWindowTests())
            CDisplayChoice::onlyTheNamedDisplay();
        else
            CDisplayChoice::noDisplay();

        // JUCE treats X11 as the application's own only in a standalone application: then it initialises
        // Xlib for threads and ignores X errors as the console does. The tests count as one.
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        lookAndFeel = std::make_unique<CLookAndFeel>();
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
        // Notices and the Saving box, as the console hands them to its session at start.
        CConsoleShell::handOver();
    }

    void TearDown() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        lookAndFeel.reset();
        juce::DeletedAtShutdown::deleteAll();
        juce.reset();
    }

private:
    // Only suites named "...Window..." need a real window; the others paint into images and need no display.
    static bool runsWindowTests()
    {
        const auto* run = ::testing::UnitTest::GetInstance();
        for (int i = 0; i < run->total_test_suite_count(); ++i)
        {
            const auto* suite = run->GetTestSuite (i);
            if (suite->test_to_run_count() > 0 && std::string (suite->name()).find ("Window") != std::string::npos)
                return true;
        }
        return false;
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    std::unique_ptr<CLookAndFeel> lookAndFeel;
};
} // namespace

int main (int argc, char** argv)
{
    // No test reads or writes the operator's settings, and a run leaves no file behind.
    const ScratchFolder scratch ("tavlo-tests", "tavlo-test-home");
    if (! scratch.isValid())
        return 1;
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
