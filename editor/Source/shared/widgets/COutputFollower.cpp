#include "COutputFollower.h"

#include "CEngine.h"

COutputFollower::COutputFollower (juce::Component& viewToWatch, CChangeListener& listenerToSubscribe,
                                  std::function<void()> onBackInSight)
    : juce::ComponentMovementWatcher (&viewToWatch), view (viewToWatch), listener (listenerToSubscribe),
      backInSight (std::move (onBackInSight))
{
    // A view being built shows the present output already.
    update (false);
}

COutputFollower::~COutputFollower()
{
    if (following)
        CEngine::getInstance()->removeOutputListener (&listener);
}

void COutputFollower::componentVisibilityChanged (juce::Component& changed)
{
    juce::ComponentMovementWatcher::componentVisibilityChanged (changed);
    update (true);
}

bool COutputFollower::isInSight() const
{
    // Not isShowing: a minimised window hides every view in it, and its restore tells no view on Linux (X
    // reports it without a move or resize), so a view that stopped there would stay frozen. A view in a
    // minimised window keeps following, as one does that showed when the window went down.
    // Off screen the top level's own flag says nothing (no one shows it), except where the view is the
    // top level itself, as a tab page taken out of its tabs is.
    const bool inWindow = view.getPeer() != nullptr;
    for (auto* c = &view; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible() && (inWindow || c == &view || c->getParentComponent() != nullptr))
            return false;
    return true;
}

void COutputFollower::update (bool tellView)
{
    const bool shouldFollow = isInSight();
    if (shouldFollow == following)
        return;

    following = shouldFollow;
    if (following)
    {
        CEngine::getInstance()->addOutputListener (&listener);
        if (tellView && backInSight)
            backInSight();
    }
    else
    {
        CEngine::getInstance()->removeOutputListener (&listener);
    }
}
