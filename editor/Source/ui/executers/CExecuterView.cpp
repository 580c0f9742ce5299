/*
 * Binds the view to one executer by id and looks that executer up again through the engine on each
 * use. It listens for changes on that executer and on the main executer. Broadcasts only request
 * an update, so several of them in a row lead to one call of update. That call copies the labels,
 * visibility and fader value from the executer, and lays out again only when the kind of layout
 * changed. Presses, releases and fader moves go back to the executer; update sets the fader
 * without notification, so showing a value never writes it back.
 */
#include "CExecuterView.h"

#include "CEngine.h"
#include "CExecuter.h"

CExecuterView::CExecuterView (int page, int index)
{
    addAndMakeVisible (header);

    fader.setSliderStyle (juce::Slider::LinearBarVertical);
    fader.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 40, 20);
    fader.setDoubleClickReturnValue (true, 0.0);
    fader.setRange (0.0, 100.0, 1.0);
    fader.addListener (this);
    addAndMakeVisible (fader);

    for (int i = 1; i <= 3; ++i)
    {
        auto* button = buttons.add (new juce::TextButton());
        button->setName (juce::String (i));
        button->setTriggeredOnMouseDown (true);
        button->addListener (this);
        addAndMakeVisible (button);
    }

    // The page goes into the bits above the lowest 16 and the index into the lowest 16: page 2,
    // index 3 gives 131075.
    setExecuterID (page << 16 | index);
    mainExecuter = CEngine::getInstance()->getMainExecuter();
    if (auto* main = mainExecuter.get())
        main->addChangeListener (this);
    setSize (70, 200);
}

CExecuterView::~CExecuterView()
{
    if (auto* main = mainExecuter.get())
        main->removeChangeListener (this);
    // Binding to 0 removes the listener from the bound executer before the view is destroyed.
    setExecuterID (0);
}

juce::WeakReference<CExecuter> CExecuterView::getExecuter() const
{
    return CEngine::getInstance()->getExecuter (executerID);
}

void CExecuterView::setExecuterID (int id)
{
    if (id == executerID)
        return;
    if (auto* old = listenedExecuter.get())
        old->removeChangeListener (this);
    listenedExecuter = nullptr;

    executerID = id;
    // -1 matches no layout kind, so the update below always calls resized once for the new
    // executer.
    laidOutFor = -1;
    header.setExecuterID (id);
    // An id of 0 or below binds nothing: the fader and the buttons hide and the layout kind stays
    // 0.
    auto executer = id > 0 ? getExecuter() : juce::WeakReference<CExecuter>();
    const bool exists = executer != nullptr;
    fader.setVisible (exists);
    for (auto* button : buttons)
        button->setVisible (exists);
    if (exists)
    {
        executer->addChangeListener (this);
        listenedExecuter = executer;
    }
    update();
}

void CExecuterView::update()
{
    // Update shows the current state now, so a request still waiting would only repeat it.
    pendingUpdate.cancel();
    auto executer = executerID > 0 ? getExecuter() : juce::WeakReference<CExecuter>();
    int layout = 0;
    if (auto* exec = executer.get())
    {
        for (int i = 0; i < buttons.size(); ++i)
            buttons[i]->setButtonText (exec->getButtonLabel (i));

        const bool buttonOnly = exec->isButtonOnly();
        layout = buttonOnly ? 2 : 1;
        buttons[1]->setVisible (! buttonOnly);
        buttons[2]->setVisible (! buttonOnly);
        buttons[0]->setVisible (true);
        fader.setVisible (! buttonOnly);

        // Range and value repaint the fader only when they differ from what it shows.
        const auto setFader = [this] (double maximum, double value)
        {
            if (fader.getMaximum() != maximum)
                fader.setRange (0.0, maximum, 1.0);
            fader.setValue (value, juce::dontSendNotification);
        };
        switch (exec->getFaderMode())
        {
            // The dimmer is stored from 0 to 1 and shown from 0 to 100: 0.42 shows 42. Speed is
            // shown as stored, up to 300.
            case CExecuter::faderDimmer: setFader (100.0, exec->getFaderValue() * 100.0); break;
            case CExecuter::faderSpeed: setFader (300.0, exec->getFaderValue()); break;
            default: setFader (100.0, 0.0); break;
        }
    }
    // Broadcasts mostly change values only; laying out again on each one would move every child
    // for nothing.
    if (layout != laidOutFor)
    {
        laidOutFor = layout;
        resized();
    }
    header.refresh();
}

void CExecuterView::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The header takes the top third. At 70 by 200: b is 66, the fader height is 127, side is
    // min(35, 39) = 35, and the buttons' tops are at 165, 125 and 85.
    const int b = h / 3;
    header.setBounds (0, 0, w, b);

    auto executer = executerID > 0 ? getExecuter() : juce::WeakReference<CExecuter>();
    if (executer != nullptr && executer->isButtonOnly())
    {
        buttons[0]->setBounds (0, b + 5, w, (h / 3) * 2 - 5);
        return;
    }

    const int faderHeight = (h / 3) * 2 - 5;
    fader.setBounds (0, b + 5, w / 2 - 5, faderHeight);
    const int side = juce::jmin (w / 2, (faderHeight - 10) / 3);
    buttons[0]->setBounds (w / 2, h - side, w / 2, side);
    buttons[1]->setBounds (w / 2, h - 2 * side - 5, w / 2, side);
    buttons[2]->setBounds (w / 2, h - 3 * side - 10, w / 2, side);
}

int CExecuterView::indexOf (juce::Button* button)
{
    // The buttons are named "1" to "3" in the constructor, so this gives 0 to 2.
    return button->getName().getIntValue() - 1;
}

void CExecuterView::buttonClicked (juce::Button* button)
{
    if (auto executer = getExecuter(); executer != nullptr)
    {
        // The buttons trigger on mouse down, so this runs at the press and not at the release.
        executer->buttonDown (indexOf (button));
        repaint();
    }
}

void CExecuterView::buttonStateChanged (juce::Button* button)
{
    const int index = indexOf (button);
    // An index not yet in the map reads as 0, which is not the down state, so a button's first
    // change never sends a release.
    const int state = (int) button->getState();
    // Let go anywhere, over the button or off it: a Flash must never stay on.
    if (state != juce::Button::buttonDown && lastButtonStates[index] == juce::Button::buttonDown)
        if (auto executer = getExecuter(); executer != nullptr)
        {
            executer->buttonUp (index);
            repaint();
        }
    lastButtonStates.set (index, state);
}

void CExecuterView::sliderValueChanged (juce::Slider*)
{
    auto executer = getExecuter();
    if (executer == nullptr)
        return;
    // The inverse of the scaling in update. In any other mode the fader writes nothing.
    if (executer->getFaderMode() == CExecuter::faderDimmer)
        executer->setFaderValue ((float) (fader.getValue() / 100.0), false);
    else if (executer->getFaderMode() == CExecuter::faderSpeed)
        executer->setFaderValue ((float) fader.getValue(), false);
}

void CExecuterView::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Of the main executer's state a view shows only whether it holds the same cue list: an executer
    // without a list has nothing to show from it.
    if (source != listenedExecuter.get() && source == mainExecuter.get())
        if (auto executer = executerID > 0 ? getExecuter() : juce::WeakReference<CExecuter>();
            executer == nullptr || executer->getCueListID() == 0)
            return;
    // A request made while another is pending adds no second update.
    pendingUpdate.request();
}
