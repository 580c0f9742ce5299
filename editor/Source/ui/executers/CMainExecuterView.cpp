/*
 * Drives the main executer's cue list with Go, Back and a dimmer fader, and shows the list's
 * dimmer on the fader. Each use looks the main executer up again through the engine. Its
 * broadcasts request an update, which sets the fader without notification and refreshes the
 * header.
 */
#include "CMainExecuterView.h"

#include "CCueList.h"
#include "CEngine.h"
#include "CExecuter.h"

CMainExecuterView::CMainExecuterView()
{
    addAndMakeVisible (header);

    fader.setSliderStyle (juce::Slider::LinearBarVertical);
    fader.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 40, 20);
    fader.setDoubleClickReturnValue (true, 0.0);
    fader.setRange (0.0, 100.0, 0.1);
    fader.setValue (0.0, juce::dontSendNotification);
    fader.addListener (this);
    addAndMakeVisible (fader);

    goButton.setName ("1");
    goButton.addListener (this);
    addAndMakeVisible (goButton);
    backButton.setName ("2");
    backButton.addListener (this);
    addAndMakeVisible (backButton);

    listened = getMainExecuter();
    if (auto* main = listened.get())
        main->addChangeListener (this);
    // What the main executer holds already shows now, not only after its next broadcast.
    update();
}

// Removes the listener from the executer it was added to, which may no longer be the one the
// engine now calls main.
CMainExecuterView::~CMainExecuterView()
{
    if (auto* main = listened.get())
        main->removeChangeListener (this);
}

juce::WeakReference<CExecuter> CMainExecuterView::getMainExecuter() const
{
    return CEngine::getInstance()->getMainExecuter();
}

void CMainExecuterView::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The fader takes a 40-pixel strip on the right. Go sits at the bottom and Back directly above
    // it.
    fader.setBounds (w - 40, 0, 40, h);
    goButton.setBounds (0, h - 30, w - 40, 30);
    backButton.setBounds (0, h - 60, w - 40, 30);
    header.setBounds (0, 0, w - 40, h - 30);
}

void CMainExecuterView::buttonClicked (juce::Button* button)
{
    auto main = getMainExecuter();
    if (main == nullptr)
        return;
    // Without a cue list, Go and Back do nothing.
    auto list = main->getCueList();
    if (list == nullptr)
        return;
    if (button == &goButton)
        list->go();
    else if (button == &backButton)
        list->back();
}

void CMainExecuterView::sliderValueChanged (juce::Slider*)
{
    auto main = getMainExecuter();
    // The fader writes only in dimmer mode; in other modes a move changes nothing.
    if (main == nullptr || main->getFaderMode() != CExecuter::faderDimmer)
        return;
    if (auto list = main->getCueList(); list != nullptr)
        list->setDimmer ((float) (fader.getValue() / 100.0));
}

void CMainExecuterView::changeListenerCallback (juce::ChangeBroadcaster*)
{
    pendingUpdate.request();
}

void CMainExecuterView::update()
{
    pendingUpdate.cancel();
    auto main = getMainExecuter();
    if (main != nullptr && main->getFaderMode() == CExecuter::faderDimmer)
        if (auto list = main->getCueList(); list != nullptr)
            fader.setValue (list->getDimmer() * 100.0, juce::dontSendNotification);
    header.refresh();
}
