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
// keeps the signals while it is handled, as the console's does. The box closes itself when the save is
// written.
TEST_F (SavingBoxWindow, KeepsTheWindowAnsweringTakesAStopRequestAndClosesItselfWhenTheSaveEnds)
{
    CProjectSaver saver;
    StalledSaves stalled;
    juce::StringArray reports;
    saver.save (target, smallShow(), [&reports] (const juce::Result& r) { reports.add (r.wasOk() ? "ok" : r.getErrorMessage()); });

    CTerminationSignal signal;
    bool requested = false;
    signal.start ([&] { requested = true; signal.absorbFurtherRequests(); });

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
    EXPECT_NE (now.sa_handler, SIG_DFL) << "the handler let go of SIGTERM while its request was handled";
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

namespace
{
// Holds back the saves of each file given until that file is let go, as two disks that stall apart do.
class StalledFiles
{
public:
    StalledFiles()
    {
        CProjectSaver::setWriter ([gates = gates] (const juce::File& target, const CJSONSnapshot& snapshot, CReplacedFile& replaced)
        {
            for (auto& gate : *gates)
                if (gate->file == target)
                    gate->open.wait (TestDeadline::hangMs);
            return CProjectSaver::writeFile (target, snapshot, replaced);
        });
    }
    ~StalledFiles()
    {
        for (auto& gate : *gates)
            gate->open.signal();
        CProjectSaver::setWriter ({});
    }
    void hold (const juce::File& file) { gates->push_back (std::make_unique<Gate> (file)); }
    void letGo (const juce::File& file)
    {
        for (auto& gate : *gates)
            if (gate->file == file)
                gate->open.signal();
    }

private:
    struct Gate
    {
        explicit Gate (const juce::File& f) : file (f) {}
        juce::File file;
        juce::WaitableEvent open { true };
    };
    std::shared_ptr<std::vector<std::unique_ptr<Gate>>> gates = std::make_shared<std::vector<std::unique_ptr<Gate>>>();
};

int savingBoxesShown()
{
    int shown = 0;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* box = dynamic_cast<CSavingBox*> (juce::Desktop::getInstance().getComponent (i)))
            if (box->isShowing())
                ++shown;
    return shown;
}
} // namespace

// A wait that begins while the box is up (a stop request while Exit waits for the show's save, whose copy
// stalls too) opens no second box: the one box says what it now waits for and what a further request
// costs. Stop Waiting answers both waits. When the later wait's save ends first, the box says again what
// it waited for before, and closes itself once that save ends too.
TEST_F (SavingBoxWindow, AWaitThatBeginsWhileTheBoxIsUpUsesTheSameBox)
{
    const auto copy = folder.getChildFile ("backup/0123.dmx");
    const juce::String note ("A further stop request ends TavloDMX at once, and the changes of \"show.dmx\" are then lost.");
    for (const bool stopWaiting : { true, false })
    {
        SCOPED_TRACE (stopWaiting ? "Stop Waiting" : "the later save ends first");
        target.deleteFile();
        copy.deleteFile();
        CProjectSaver saver;
        StalledFiles stalled;
        stalled.hold (target);
        stalled.hold (copy);
        saver.save (target, smallShow(), {});

        bool laterAsked = false, laterWaited = false, laterVisible = false;
        int mostBoxes = 0;
        juce::String before, during, after;
        int stage = 0;
        Steps steps ([&]
        {
            mostBoxes = juce::jmax (mostBoxes, savingBoxesShown());
            auto* box = shownBox();
            if (box == nullptr)
                return false;
            if (stage == 0)
            {
                before = textOf (*box);
                stage = 1;
                juce::MessageManager::callAsync ([&]
                {
                    saver.save (copy, smallShow(), {}, "the auto-saved copy of \"show.dmx\"", CProjectSaver::copyLane);
                    laterAsked = true;
                    laterWaited = saver.finishAll (CProjectSaver::copyLane, { note, [&laterVisible] { laterVisible = true; } });
                });
                return false;
            }
            if (stage == 1)
            {
                if (! textOf (*box).contains (note))
                    return false;
                during = textOf (*box);
                stage = 2;
                if (stopWaiting)
                {
                    auto* button = ViewTestKit::findChildOfType<juce::TextButton> (*box);
                    if (button != nullptr)
                        XdoTool::clickAt (button->getScreenBounds().getCentre());
                    return true;
                }
                stalled.letGo (copy);
                return false;
            }
            // The later wait has ended: the box is the first wait's again, until its own save ends.
            if (stage == 2 && ! textOf (*box).contains (note))
            {
                after = textOf (*box);
                stalled.letGo (target);
                return true;
            }
            return false;
        });

        const bool firstWaited = saver.finishAll (CProjectSaver::showLane);
        EXPECT_TRUE (steps.finished()) << "stage " << stage;
        EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return laterAsked && savingBoxesShown() == 0; }));
        EXPECT_EQ (mostBoxes, 1) << "a second box was opened";
        EXPECT_TRUE (laterVisible);
        EXPECT_TRUE (before.contains ("Saving \"show.dmx\" ...\n" + target.getFullPathName())) << before;
        EXPECT_TRUE (during.contains ("Saving the auto-saved copy of \"show.dmx\" ...\n" + copy.getFullPathName() + "\n\n" + note))
            << during;
        EXPECT_FALSE (during.contains (target.getFullPathName())) << during;
        if (stopWaiting)
        {
            EXPECT_FALSE (firstWaited);
            EXPECT_FALSE (laterWaited);
            EXPECT_EQ (saver.getNumPending(), 2);
        }
        else
        {
            EXPECT_TRUE (laterWaited);
            EXPECT_TRUE (firstWaited);
            EXPECT_EQ (after, before);
            EXPECT_TRUE (copy.existsAsFile() && target.existsAsFile());
        }
        stalled.letGo (target);
        stalled.letGo (copy);
        saver.waitForAll();
        TestHelpers::deliverPendingMessages();
    }
}
