// Runs under a virtual X server (CTest entries tavlo_window_tests_N): the "Saving ..." box is a real modal
// window, and what it must keep going (paints, posted messages, the stop-request pipe) is the real message loop.
#include "CJSONSnapshot.h"
#include "CProjectSaver.h"
#include "CSavingBox.h"
#include "CTerminationSignal.h"
#include "StalledSaves.h"
#include "TestHelpers.h"
#include "ViewTestKit.h"
#include "XdoTool.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
// A window of the test's own standing in for the console's main window: it counts its paints.
class PaintedWindow : public juce::Component
{
public:
    PaintedWindow()
    {
        setBounds (10, 10, 300, 200);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
    }
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::darkgrey);
    }
    int paints = 0;
};

// Runs a step on the message loop, 50 times a second, until it says it is done: the test's hands while a
// modal loop holds the test's own code.
class Steps : private juce::Timer
{
public:
    explicit Steps (std::function<bool()> s) : step (std::move (s)) { startTimer (20); }
    bool finished() const { return done; }

private:
    void timerCallback() override
    {
        if (! done && step())
        {
            done = true;
            stopTimer();
        }
    }
    std::function<bool()> step;
    bool done = false;
};

CSavingBox* shownBox()
{
    auto* box = dynamic_cast<CSavingBox*> (juce::Component::getCurrentlyModalComponent());
    return box != nullptr && box->isShowing() ? box : nullptr;
}

juce::String textOf (CSavingBox& box)
{
    auto* label = ViewTestKit::findChildOfType<juce::Label> (box);
    return label != nullptr ? label->getText() : juce::String();
}

std::shared_ptr<const CJSONSnapshot> smallShow()
{
    auto* object = new juce::DynamicObject();
    const juce::var value (object);
    object->setProperty ("cookie", "tavlodmx");
    return std::make_shared<const CJSONSnapshot> (value);
}

class SavingBoxWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sigaction (SIGTERM, nullptr, &savedTerm);
        sigaction (SIGINT, nullptr, &savedInt);
        folder = TestHelpers::makeTemporaryFolder ("saving-box");
        target = folder.getChildFile ("show.dmx");
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return window.paints > 0; }));
    }

    void TearDown() override
    {
        sigaction (SIGTERM, &savedTerm, nullptr);
        sigaction (SIGINT, &savedInt, nullptr);
        folder.deleteRecursively();
    }

    struct sigaction savedTerm = {}, savedInt = {};
    juce::File folder, target;
    PaintedWindow window;
};
} // namespace

// A save held back by the disk: after a quiet moment the box names the file while the message loop runs
// on. The console's window paints, posted messages arrive, and a stop request reaches its handler, which
// lets go of the signals as the console's does. The box closes itself when the save is written.
TEST_F (SavingBoxWindow, KeepsTheWindowAnsweringTakesAStopRequestAndClosesItselfWhenTheSaveEnds)
{
    CProjectSaver saver;
    StalledSaves stalled;
    juce::StringArray reports;
    saver.save (target, smallShow(), [&reports] (const juce::Result& r) { reports.add (r.wasOk() ? "ok" : r.getErrorMessage()); });

    CTerminationSignal signal;
    bool requested = false;
    signal.start ([&] { requested = true; signal.release(); });

    bool delivered = false;
    int paintsBefore = 0;
    juce::String title, text;
    int stage = 0;
    Steps steps ([&]
    {
        if (stage == 0)
        {
            auto* box = shownBox();
            if (box == nullptr)
                return false;
            title = box->getName();
            text = textOf (*box);
            paintsBefore = window.paints;
            juce::MessageManager::callAsync ([&delivered] { delivered = true; });
            window.repaint();
            raise (SIGTERM);
            stage = 1;
            return false;
        }
        if (! delivered || window.paints == paintsBefore || ! requested)
            return false;
        stalled.release();
        return true;
    });

    EXPECT_TRUE (saver.finishAll());
    EXPECT_TRUE (steps.finished()) << "stage " << stage << ", delivered " << delivered << ", paints " << window.paints
                                   << " (before " << paintsBefore << "), stop request taken " << requested;
    EXPECT_EQ (title, juce::String (CSavingBox::title));
    EXPECT_TRUE (text.contains ("Saving \"show.dmx\" ...\n" + target.getFullPathName())) << text;
    EXPECT_EQ (reports, juce::StringArray ({ "ok" }));
    EXPECT_EQ (nullptr, shownBox());
    struct sigaction now = {};
    sigaction (SIGTERM, nullptr, &now);
    EXPECT_EQ (now.sa_handler, SIG_DFL) << "the handler did not let go of SIGTERM";
}

// The operator clicks "Stop Waiting": the wait ends without the save's result, the box goes, and the save
// goes on and reports by the message loop once the disk answers.
TEST_F (SavingBoxWindow, StopWaitingLeavesTheSaveToFinishAndReportOnItsOwn)
{
    CProjectSaver saver;
    StalledSaves stalled;
    juce::StringArray reports;
    saver.save (target, smallShow(), [&reports] (const juce::Result& r) { reports.add (r.wasOk() ? "ok" : r.getErrorMessage()); });

    juce::Point<int> buttonCentre;
    Steps steps ([&]
    {
        auto* box = shownBox();
        if (box == nullptr)
            return false;
        auto* button = ViewTestKit::findChildOfType<juce::TextButton> (*box);
        if (button == nullptr || ! button->isShowing())
            return false;
        EXPECT_EQ (button->getButtonText(), juce::String (CSavingBox::stopButton));
        buttonCentre = button->getScreenBounds().getCentre();
        [&] { XdoTool::clickAt (buttonCentre); }();
        return true;
    });

    EXPECT_FALSE (saver.finishAll());
    EXPECT_TRUE (steps.finished());
    EXPECT_EQ (nullptr, shownBox());
    EXPECT_EQ (1, saver.getNumPending());
    EXPECT_TRUE (reports.isEmpty());

    stalled.release();
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&reports] { return ! reports.isEmpty(); }));
    EXPECT_EQ (reports, juce::StringArray ({ "ok" }));
    EXPECT_TRUE (target.existsAsFile());
}
