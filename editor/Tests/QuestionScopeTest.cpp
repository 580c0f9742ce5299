// Work that waits for the console's questions: never run inside the call that asks for it nor inside a
// question, in the order asked. A modal dialog holds what waits for modal components too; a notice, which asks
// nothing, holds nothing.
#include "CQuestionScope.h"
#include "TestHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

TEST (QuestionScope, WorkWaitsUntilTheLastQuestionHasClosedAndRunsInTheOrderAsked)
{
    auto ran = std::make_shared<juce::StringArray>();
    {
        const CQuestionScope outer;
        EXPECT_TRUE (CQuestionScope::isQuestionUp());
        CQuestionScope::afterQuestions ([ran] { ran->add ("first"); });
        {
            const CQuestionScope inner;
            CQuestionScope::afterModals ([ran] { ran->add ("second"); });
            TestHelpers::deliverPendingMessages();
        }
        // The inner question has closed, the outer is still up.
        TestHelpers::deliverPendingMessages();
        EXPECT_TRUE (ran->isEmpty()) << "ran while a question was up: " << ran->joinIntoString (", ");
    }
    EXPECT_FALSE (CQuestionScope::isQuestionUp());
    EXPECT_TRUE (ran->isEmpty()) << "ran inside the question that closed";
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([ran] { return ran->size() == 2; }));
    EXPECT_EQ (juce::StringArray ({ "first", "second" }), *ran);

    // Asked for with nothing up: still posted, not run inside the call.
    CQuestionScope::afterQuestions ([ran] { ran->add ("third"); });
    EXPECT_EQ (2, ran->size());
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([ran] { return ran->size() == 3; }));
}

TEST (QuestionScope, AModalDialogHoldsWhatWaitsForModalComponentsANoticeDoesNot)
{
    auto ran = std::make_shared<juce::StringArray>();
    juce::Component dialog, notice;
    CQuestionScope::asksNothing (notice);
    notice.enterModalState (false);
    EXPECT_FALSE (CQuestionScope::isModalUp());
    CQuestionScope::afterModals ([ran] { ran->add ("beside a notice"); });
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([ran] { return ran->size() == 1; }));

    dialog.enterModalState (false);
    EXPECT_TRUE (CQuestionScope::isModalUp());
    EXPECT_FALSE (CQuestionScope::isQuestionUp());
    CQuestionScope::afterModals ([ran] { ran->add ("after the dialog"); });
    CQuestionScope::afterQuestions ([ran] { ran->add ("beside the dialog"); });
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([ran] { return ran->contains ("beside the dialog"); }));
    TestHelpers::deliverPendingMessages();
    EXPECT_FALSE (ran->contains ("after the dialog")) << "ran while a modal dialog was up";

    dialog.exitModalState (0);
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([ran] { return ran->contains ("after the dialog"); }));
    notice.exitModalState (0);
    TestHelpers::deliverPendingMessages();
}
