#include "CExecuterHeader.h"

#include "CCueList.h"
#include "CEngine.h"
#include "CExecuter.h"
#include "ThemeColours.h"

namespace
{
constexpr int lineY = 23;
constexpr int numButtonModes = 9;
constexpr int numFaderModes = 4;
} // namespace

CExecuterHeader::CExecuterHeader (int id) : executerID (id) {}

void CExecuterHeader::setExecuterID (int id)
{
    executerID = id;
    repaint();
}

juce::WeakReference<CExecuter> CExecuterHeader::getExecuter() const
{
    return CEngine::getInstance()->getExecuter (executerID);
}

void CExecuterHeader::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const bool tall = h > compactMaxHeight;
    auto* engine = CEngine::getInstance();

    g.fillAll (getBackgroundColour());
    g.setFont (juce::Font ((float) (tall ? 15 : 13)));

    auto executer = getExecuter();
    auto* exec = executer.get();
    if (exec != nullptr)
    {
        g.setColour (getSecondaryTextColour());
        if (! tall)
            g.drawFittedText (juce::String (exec->getPage()) + "." + juce::String (exec->getIndex()),
                              { 2, 0, 25, lineY }, juce::Justification::topLeft, 1);
        g.drawHorizontalLine (lineY, 0.0f, (float) w);

        auto list = exec->getCueList();
        if (exec->getCueListID() == 0)
        {
            if (exec->getControlMode() == CExecuter::controlSpeed)
                g.drawFittedText ("Speed", { 2, 0, w - 4, 20 }, juce::Justification::centredRight, 1);
        }
        else if (auto* cueList = list.get())
        {
            const auto name = cueList->getName();
            g.drawFittedText (name.isNotEmpty() ? name : juce::String (cueList->getID()), { 1, 10, w - 2, 12 },
                              juce::Justification::bottomRight, 1);

            const int current = cueList->getCurrentCueIndex();
            const auto counter = juce::String (current + 1) + "/" + juce::String (cueList->getNumCues());
            if (tall)
                g.drawFittedText (counter, { 5, 0, w, lineY }, juce::Justification::centredLeft, 1);
            else
                g.drawFittedText (counter, { 0, h - lineY, w, lineY }, juce::Justification::centredBottom, 1);

            const int rowHeight = tall ? 20 : 14;
            const int rows = tall ? (h - lineY) / rowHeight : 1;
            auto currentCue = cueList->getCurrentCue();
            for (int i = 0; i < rows; ++i)
            {
                const int y = lineY + i * rowHeight;
                auto cue = cueList->getCue (current + i);
                if (auto* c = cue.get())
                {
                    const bool isCurrent = c == currentCue.get();
                    if (isCurrent)
                    {
                        g.setColour (getCueColour());
                        g.fillRect (0, y, w, rowHeight);
                    }
                    // Written by the render thread; an atomic, read once.
                    const float progress = c->getProgress();
                    if (progress > 0.0f && progress < 1.0f)
                    {
                        g.setColour (getTableSelectionColour());
                        g.fillRect (0, y, juce::roundToInt (progress * (float) w), rowHeight);
                    }
                    const auto cueName = c->getName();
                    g.setColour (isCurrent ? juce::Colours::black : getSecondaryTextColour());
                    g.drawFittedText (cueName.isNotEmpty() ? cueName : juce::String ("Untitled"),
                                      { 0, y, w, rowHeight }, juce::Justification::centred, 1);
                }
                if (i < rows - 1)
                {
                    g.setColour (getSecondaryTextColour().withAlpha (0.5f));
                    g.drawHorizontalLine (y + rowHeight, 0.0f, (float) w);
                }
            }
        }
    }

    auto main = engine->getMainExecuter();
    const bool sharesMainList = exec != nullptr && main != nullptr && main.get() != exec
                                && exec->getCueListID() != 0 && exec->getCueListID() == main->getCueListID();
    g.setColour (sharesMainList ? getHighlightColour() : getGreyColour());
    g.drawRect (getLocalBounds(), 1);
}

void CExecuterHeader::resized()
{
    repaint();
}

void CExecuterHeader::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mouseWasClicked())
        return;
    auto executer = getExecuter();
    if (executer == nullptr)
        return;

    if (e.mods.isPopupMenu())
    {
        juce::Component::SafePointer<CExecuterHeader> self (this);
        makeMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                  [self] (int result)
                                  {
                                      if (self != nullptr)
                                          self->handleMenuResult (result);
                                  });
    }
    else if (auto list = executer->getCueList(); list != nullptr)
    {
        if (auto main = CEngine::getInstance()->getMainExecuter(); main != nullptr && main->getCueListID() != list->getID())
        {
            main->setCueList (list->getID());
            CEngine::getInstance()->setChanged (true);
        }
    }
    repaint();
}

juce::PopupMenu CExecuterHeader::makeMenu() const
{
    juce::PopupMenu menu;
    auto executer = getExecuter();
    auto* exec = executer.get();
    if (exec == nullptr)
        return menu;
    auto* engine = CEngine::getInstance();

    juce::PopupMenu lists;
    for (auto& list : engine->getCueLists())
        if (list != nullptr)
            lists.addItem (list->getID(), list->getName(), true, list->getID() == exec->getCueListID());

    menu.addSectionHeader ("Executer: " + juce::String (exec->getPage()) + "." + juce::String (exec->getIndex()));

    juce::PopupMenu target;
    target.addSubMenu ("cuelist", lists, true);
    target.addItem (speedMasterItem, "Speed Master", true, exec->getControlMode() == CExecuter::controlSpeed);
    if (exec->getControlMode() != CExecuter::controlNone)
        target.addItem (clearTargetItem, "Clear target");
    menu.addSubMenu ("Control target", target);

    if (exec->getCueList() != nullptr && engine->getProgrammer().hasModifiedFixtures())
        menu.addItem (addCueItem, "Add cue to cuelist");
    if (executerID > 1)
        menu.addItem (buttonOnlyItem, "Button only", true, exec->isButtonOnly());

    if (exec->getControlMode() != CExecuter::controlNone)
    {
        const int buttons = exec->isButtonOnly() ? 1 : CExecuter::numButtons;
        for (int k = 1; k <= buttons; ++k)
        {
            juce::PopupMenu modes;
            for (int mode = 0; mode < numButtonModes; ++mode)
                modes.addItem (buttonModeFlag | (k - 1) << 16 | mode, CExecuter::getButtonModeName (mode), true,
                               exec->getButtonMode (k - 1) == mode);
            menu.addSubMenu ("Button " + juce::String (k) + " Mode", modes);
        }
        juce::PopupMenu faderModes;
        for (int mode = 0; mode < numFaderModes; ++mode)
            faderModes.addItem (faderModeFlag | mode, CExecuter::getFaderModeName (mode), true,
                                exec->getFaderMode() == mode);
        menu.addSubMenu ("Fader Mode", faderModes);
    }
    return menu;
}

void CExecuterHeader::handleMenuResult (int result)
{
    auto executer = getExecuter();
    auto* exec = executer.get();
    if (exec == nullptr || result <= 0)
        return;
    auto* engine = CEngine::getInstance();

    if (result == addCueItem)
    {
        if (auto list = exec->getCueList(); list != nullptr)
            list->addNewCue();
    }
    else if (result == clearTargetItem)
        exec->setControlMode (CExecuter::controlNone);
    else if (result == buttonOnlyItem)
        exec->setButtonOnly (! exec->isButtonOnly());
    else if (result == speedMasterItem)
        exec->setControlMode (CExecuter::controlSpeed);
    else if ((result & buttonModeFlag) != 0)
        exec->setButtonMode ((result >> 16) & 0xff, result & 0xff);
    else if ((result & faderModeFlag) != 0)
        exec->setFaderMode (result & 0xff);
    else
        exec->setCueList (result);
    engine->setChanged (true);
}
