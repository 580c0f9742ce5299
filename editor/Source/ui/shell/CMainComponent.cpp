#include "CMainComponent.h"

#include "ThemeColours.h"

namespace
{
constexpr int hudTimer = 0;
constexpr int hudShowMs = 1500;
constexpr int hudFadeMs = 300;
} // namespace

CMainComponent::CMainComponent()
{
    hudLabel.setJustificationType (juce::Justification::centred);
    hudLabel.setInterceptsMouseClicks (false, false);
    hudLabel.setColour (juce::Label::backgroundColourId, getPanelColour().withAlpha (0.9f));
    hudLabel.setColour (juce::Label::textColourId, getTextColour());
    addChildComponent (hudLabel);
}

CMainComponent::~CMainComponent()
{
    stopTimer (hudTimer);
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&hudLabel, false);
}

void CMainComponent::showHUDMessage (const juce::String& message)
{
    juce::WeakReference<CMainComponent> self (this);
    juce::MessageManager::callAsync ([self, message]
    {
        if (auto* main = self.get())
        {
            auto& label = main->hudLabel;
            juce::Desktop::getInstance().getAnimator().cancelAnimation (&label, false);
            label.setText (message, juce::dontSendNotification);
            label.toFront (false);
            label.setAlpha (1.0f);
            label.setVisible (true);
            main->startTimer (hudTimer, hudShowMs);
        }
    });
}

void CMainComponent::resized()
{
    hudLabel.setBounds (getLocalBounds().withSizeKeepingCentre (juce::jmin (400, getWidth()), 60));
}

void CMainComponent::timerCallback (int timerID)
{
    if (timerID != hudTimer)
        return;
    stopTimer (hudTimer);
    juce::Desktop::getInstance().getAnimator().fadeOut (&hudLabel, hudFadeMs);
}
