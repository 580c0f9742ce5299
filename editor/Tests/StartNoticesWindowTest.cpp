// Runs under a virtual X server (CTest entries tavlo_window_tests_N): the offer of an auto-saved copy and the
// notices of a start are the real boxes, the offer in its own modal loop.
#include "CConfirmation.h"
#include "CEngine.h"
#include "CMainComponent.h"
#include "CNotice.h"
#include "CProjectFile.h"
#include "CSettings.h"
#include "ShellSeams.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Runs a step on the message loop, 50 times a second, until it says it is done: the test's hands while the
// offer's modal loop holds the start.
class Steps : private juce::Timer
{
public:
    explicit Steps (std::function<bool()> s) : step (std::move (s)) { startTimer (20); }

private:
    void timerCallback() override
    {
        if (step())
            stopTimer();
    }
    std::function<bool()> step;
};

juce::AlertWindow* boxTitled (const juce::String& title)
{
    for (int i = 0; i < juce::ModalComponentManager::getInstance()->getNumModalComponents(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (i)))
            if (box->getName() == title)
                return box;
    return nullptr;
}

// The last project gone, the default project's copy offered at start: the offer is the only box up while it is
// asked, and its Cancel answers it; the notice that the last project was not found comes after it, and its OK
// closes it.
TEST (StartNoticesWindowTest, TheNoticeOfAMissingLastProjectComesAfterTheOfferOfACopy)
{
    ShellSeams::reset();
    const auto folder = TestHelpers::makeTemporaryFolder ("start-notices");
    const auto missing = folder.getChildFile ("gone/last show.dmx");
    const auto defaultFile = CProjectFile::getDefaultProjectFile();
    // The template with an id of its own, as a default project saved once holds it.
    juce::var project;
    ASSERT_TRUE (CProjectFile::parse (CProjectFile::getTemplate(), project).wasOk());
    project.getDynamicObject()->setProperty ("projectUniqueID", "5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a");
    ASSERT_TRUE (defaultFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (defaultFile.replaceWithText (juce::JSON::toString (project)));
    {
        // A session before on the default project, stopped with changes: its copy is offered next time.
        CMainComponent before (defaultFile);
        CEngine::getInstance()->setSpeed (77.0f, false, nullptr);
        CEngine::getInstance()->setChanged (true);
        ASSERT_EQ (CSessionEnd::Kept::keptInCopy, before.getSessionEnd().keepAtStopRequest().outcome);
        before.waitForSaves();
    }
    CSettings::getInstance()->setValue ("project", missing.getFullPathName());

    int boxesWithTheOffer = -1;
    Steps answerTheOffer ([&boxesWithTheOffer]
    {
        auto* offer = boxTitled ("Auto Saved Project Found");
        if (offer == nullptr || ! offer->isShowing())
            return false;
        boxesWithTheOffer = juce::ModalComponentManager::getInstance()->getNumModalComponents();
        offer->exitModalState (0);
        return true;
    });
    auto main = std::make_unique<CMainComponent>();

    EXPECT_EQ (1, boxesWithTheOffer) << "another box was up beside the offer";
    EXPECT_EQ (defaultFile, main->getProjectFile());
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return boxTitled ("TavloDMX") != nullptr; }));
    auto* notice = boxTitled ("TavloDMX");
    EXPECT_EQ (notice, juce::Component::getCurrentlyModalComponent()) << "the notice is the box the operator answers";
    notice->exitModalState (0);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));

    main->waitForSaves();
    main = nullptr;
    CSettings::getInstance()->getBackupFolder().deleteRecursively();
    ShellSeams::reset();
    folder.deleteRecursively();
}
} // namespace
