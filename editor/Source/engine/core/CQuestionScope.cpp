#include "CQuestionScope.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <deque>

namespace
{
int questionsUp = 0;
const juce::Identifier asksNothingMark ("asksNothing");

// A modal component of the framework has no word for its closing: while work waits for one, it is looked
// for this often.
constexpr int lookEveryMs = 50;

// The work waiting for the questions to close, in the order asked.
class WaitingWork : private juce::Timer, public juce::DeletedAtShutdown
{
public:
    static WaitingWork* getInstance (bool create)
    {
        if (instance == nullptr && create)
            instance = new WaitingWork();
        return instance;
    }

    ~WaitingWork() override
    {
        stopTimer();
        instance = nullptr;
    }

    void add (std::function<void()> work, bool modalsToo)
    {
        waiting.push_back ({ std::move (work), modalsToo });
        look();
    }

    // Posts a run of the work that may run now; otherwise looks again later.
    void look()
    {
        if (runPosted || waiting.empty())
            return;
        if (std::none_of (waiting.begin(), waiting.end(), mayRun))
        {
            if (! isTimerRunning())
                startTimer (lookEveryMs);
            return;
        }
        stopTimer();
        runPosted = true;
        juce::MessageManager::callAsync ([]
        {
            if (auto* self = getInstance (false))
                self->runDue();
        });
    }

private:
    struct Entry
    {
        std::function<void()> work;
        bool modalsToo = false;
    };

    static bool mayRun (const Entry& entry)
    {
        return entry.modalsToo ? ! CQuestionScope::isModalUp() : ! CQuestionScope::isQuestionUp();
    }

    void timerCallback() override { look(); }

    // Each piece of work in turn while it may run: one may open a question that the next must wait for.
    void runDue()
    {
        runPosted = false;
        for (;;)
        {
            const auto next = std::find_if (waiting.begin(), waiting.end(), mayRun);
            if (next == waiting.end())
                break;
            const auto work = std::move (next->work);
            waiting.erase (next);
            work();
            if (getInstance (false) != this)
                return;
        }
        look();
    }

    std::deque<Entry> waiting;
    bool runPosted = false;
    static inline WaitingWork* instance = nullptr;
};
} // namespace

CQuestionScope::CQuestionScope()
{
    JUCE_ASSERT_MESSAGE_THREAD
    ++questionsUp;
}

CQuestionScope::~CQuestionScope()
{
    if (--questionsUp == 0)
        if (auto* waiting = WaitingWork::getInstance (false))
            waiting->look();
}

bool CQuestionScope::isQuestionUp()
{
    return questionsUp > 0;
}

bool CQuestionScope::isModalUp()
{
    if (isQuestionUp())
        return true;
    auto* modals = juce::ModalComponentManager::getInstanceWithoutCreating();
    if (modals == nullptr)
        return false;
    for (int i = 0; i < modals->getNumModalComponents(); ++i)
        if (auto* modal = modals->getModalComponent (i); modal != nullptr && ! modal->getProperties()[asksNothingMark])
            return true;
    return false;
}

void CQuestionScope::asksNothing (juce::Component& box)
{
    box.getProperties().set (asksNothingMark, true);
}

void CQuestionScope::afterQuestions (std::function<void()> work)
{
    WaitingWork::getInstance (true)->add (std::move (work), false);
}

void CQuestionScope::afterModals (std::function<void()> work)
{
    WaitingWork::getInstance (true)->add (std::move (work), true);
}
