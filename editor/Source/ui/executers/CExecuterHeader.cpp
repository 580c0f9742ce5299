/*
 * Draws one executer's header. It shows a page.index number when compact, the cue list's title and
 * cue counter, and rows of cues starting at the current one, with a bar on any cue whose progress
 * lies strictly between 0 and 1. getShown gathers everything the paint depends on into a Shown
 * snapshot. refresh compares a new snapshot with the last painted one through looksTheSame and
 * repaints only on a visible difference, so it can be polled often. A click moves this executer's
 * cue list onto the main executer, and a popup-menu click opens a menu whose item ids
 * handleMenuResult decodes.
 */
#include "CExecuterHeader.h"

#include "CCueList.h"
#include "CEngine.h"
#include "CExecuter.h"
#include "ThemeColours.h"

namespace
{
// The y of the rule under the number and counter. Cue rows begin here.
constexpr int lineY = 23;
constexpr int tallRowHeight = 20;
constexpr int compactRowHeight = 14;
// How many button and fader modes the menu offers. Their names come from CExecuter.
constexpr int numButtonModes = 9;
constexpr int numFaderModes = 4;
} // namespace

CExecuterHeader::CExecuterHeader (int id) : executerID (id)
{
    // It fills its bounds, so the views beneath need not paint when it changes.
    setOpaque (true);
}

void CExecuterHeader::setExecuterID (int id)
{
    executerID = id;
    // Marks the snapshot stale, so a refresh before the next paint cannot compare against the
    // previous executer's view.
    lastShownValid = false;
    repaint();
}

void CExecuterHeader::refresh()
{
    auto shown = getShown (getHeight());
    // The first call after invalidation always repaints; later calls repaint only on a visible
    // difference.
    if (lastShownValid && looksTheSame (shown, lastShown, getWidth()))
        return;
    lastShown = std::move (shown);
    lastShownValid = true;
    repaint();
}

bool CExecuterHeader::looksTheSame (const Shown& a, const Shown& b, int width)
{
    if (a.number != b.number || a.title != b.title || a.counter != b.counter || a.outlined != b.outlined
        || a.rows.size() != b.rows.size())
        return false;
    // Progress compares as the painted bar width in pixels, or -1 when no bar shows, so changes
    // that round to the same pixel cause no repaint. At width 70, progress 0.50 and 0.505 both
    // give 35.
    const auto bar = [width] (float progress)
    {
        return progress > 0.0f && progress < 1.0f ? juce::roundToInt (progress * (float) width) : -1;
    };
    for (int i = 0; i < a.rows.size(); ++i)
    {
        const auto& x = a.rows.getReference (i);
        const auto& y = b.rows.getReference (i);
        if (x.exists != y.exists || x.current != y.current || x.name != y.name || bar (x.progress) != bar (y.progress))
            return false;
    }
    return true;
}

juce::WeakReference<CExecuter> CExecuterHeader::getExecuter() const
{
    return CEngine::getInstance()->getExecuter (executerID);
}

CExecuterHeader::Shown CExecuterHeader::getShown (int h) const
{
    Shown shown;
    // Heights above compactMaxHeight use the tall layout with several cue rows and no number.
    const bool tall = h > compactMaxHeight;
    auto executer = getExecuter();
    auto* exec = executer.get();
    // Without an executer the snapshot stays empty; paint then draws only the background and a
    // grey frame.
    if (exec == nullptr)
        return shown;

    if (! tall)
        shown.number = juce::String (exec->getPage()) + "." + juce::String (exec->getIndex());

    auto main = CEngine::getInstance()->getMainExecuter();
    // Outlined when another executer runs the main executer's cue list. List id 0 means no list,
    // so two executers without lists never match.
    shown.outlined = main != nullptr && main.get() != exec && exec->getCueListID() != 0
                     && exec->getCueListID() == main->getCueListID();

    // Without a cue list only a speed-control executer gets a title; there is no counter and there
    // are no rows.
    if (exec->getCueListID() == 0)
    {
        if (exec->getControlMode() == CExecuter::controlSpeed)
            shown.title = "Speed";
        return shown;
    }
    auto list = exec->getCueList();
    auto* cueList = list.get();
    if (cueList == nullptr)
        return shown;

    const auto name = cueList->getName();
    // An unnamed list is shown by its id.
    shown.title = name.isNotEmpty() ? name : juce::String (cueList->getID());
    const int current = cueList->getCurrentCueIndex();
    // The counter is one-based: current index 0 of 5 cues shows "1/5".
    shown.counter = juce::String (current + 1) + "/" + juce::String (cueList->getNumCues());

    // Tall headers fit as many whole rows below the rule as the height allows: height 103 gives
    // (103 - 23) / 20 = 4 rows. Compact headers show only the current cue.
    const int rows = tall ? (h - lineY) / tallRowHeight : 1;
    auto currentCue = cueList->getCurrentCue();
    for (int i = 0; i < rows; ++i)
    {
        CueRow row;
        // A row whose cue getCue does not return keeps exists false and is painted as an empty
        // slot.
        auto cue = cueList->getCue (current + i);
        if (auto* c = cue.get())
        {
            row.exists = true;
            // The current cue is found by comparing pointers, not names.
            row.current = c == currentCue.get();
            // Written by the render thread; an atomic, read once.
            row.progress = c->getProgress();
            const auto cueName = c->getName();
            row.name = cueName.isNotEmpty() ? cueName : juce::String ("Untitled");
        }
        shown.rows.add (row);
    }
    return shown;
}

void CExecuterHeader::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const bool tall = h > compactMaxHeight;

    g.fillAll (getBackgroundColour());
    g.setFont (juce::Font ((float) (tall ? 15 : 13)));

    const auto shown = getShown (h);
    // What paint draws becomes the snapshot, so refresh compares against the screen even after
    // repaints it did not ask for.
    lastShown = shown;
    lastShownValid = true;
    if (getExecuter() != nullptr)
    {
        g.setColour (getSecondaryTextColour());
        if (shown.number.isNotEmpty())
            g.drawFittedText (shown.number, { 2, 0, 25, lineY }, juce::Justification::topLeft, 1);
        g.drawHorizontalLine (lineY, 0.0f, (float) w);

        // An empty counter means no cue list: only the title, if any, at the right of the top
        // band.
        if (shown.counter.isEmpty())
        {
            if (shown.title.isNotEmpty())
                g.drawFittedText (shown.title, { 2, 0, w - 4, 20 }, juce::Justification::centredRight, 1);
        }
        else
        {
            g.drawFittedText (shown.title, { 1, 10, w - 2, 12 }, juce::Justification::bottomRight, 1);
            // Tall headers put the counter at the left of the top band, where compact ones put the
            // number. Compact ones put it at the bottom centre instead.
            if (tall)
                g.drawFittedText (shown.counter, { 5, 0, w, lineY }, juce::Justification::centredLeft, 1);
            else
                g.drawFittedText (shown.counter, { 0, h - lineY, w, lineY }, juce::Justification::centredBottom, 1);

            const int rowHeight = tall ? tallRowHeight : compactRowHeight;
            for (int i = 0; i < shown.rows.size(); ++i)
            {
                const auto& row = shown.rows.getReference (i);
                const int y = lineY + i * rowHeight;
                if (row.exists)
                {
                    if (row.current)
                    {
                        g.setColour (getCueColour());
                        g.fillRect (0, y, w, rowHeight);
                    }
                    if (row.progress > 0.0f && row.progress < 1.0f)
                    {
                        g.setColour (getTableSelectionColour());
                        // The bar grows from the left in proportion to progress: 0.25 of a
                        // 70-pixel row fills 18 pixels.
                        g.fillRect (0, y, juce::roundToInt (row.progress * (float) w), rowHeight);
                    }
                    g.setColour (row.current ? juce::Colours::black : getSecondaryTextColour());
                    g.drawFittedText (row.name, { 0, y, w, rowHeight }, juce::Justification::centred, 1);
                }
                // Separators sit between rows, never under the last one.
                if (i < shown.rows.size() - 1)
                {
                    g.setColour (getSecondaryTextColour().withAlpha (0.5f));
                    g.drawHorizontalLine (y + rowHeight, 0.0f, (float) w);
                }
            }
        }
    }

    g.setColour (shown.outlined ? getHighlightColour() : getGreyColour());
    g.drawRect (getLocalBounds(), 1);
}

void CExecuterHeader::resized()
{
    // The row count depends on the height, so a resize invalidates the snapshot.
    lastShownValid = false;
    repaint();
}

void CExecuterHeader::mouseUp (const juce::MouseEvent& e)
{
    // Only a click acts; the release at the end of a drag does nothing.
    if (! e.mouseWasClicked())
        return;
    auto executer = getExecuter();
    if (executer == nullptr)
        return;

    if (e.mods.isPopupMenu())
    {
        // The menu is asynchronous, so the result is dropped if the header was deleted before a
        // choice was made.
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
        // The list moves to the main executer, and the project is marked changed, only when the
        // main executer runs a different list.
        if (auto main = CEngine::getInstance()->getMainExecuter(); main != nullptr && main->getCueListID() != list->getID())
        {
            main->setCueList (list->getID());
            CEngine::getInstance()->setChanged (true);
        }
    }
    // Repaints so the outline reflects the new main cue list.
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

    // Each cue list's item id is its own id, ticked for this executer's list. handleMenuResult
    // treats any id that matches nothing else as a cue list id.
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
        // A button-only executer offers modes for its first button alone.
        const int buttons = exec->isButtonOnly() ? 1 : CExecuter::numButtons;
        for (int k = 1; k <= buttons; ++k)
        {
            juce::PopupMenu modes;
            // The item id packs buttonModeFlag, the zero-based button from bit 16 up, and the mode
            // in the low byte: button 2, mode 3 gives buttonModeFlag | 1 << 16 | 3.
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
    // A result of 0 means the menu closed without a choice.
    if (exec == nullptr || result <= 0)
        return;
    auto* engine = CEngine::getInstance();

    // Fixed item ids are tested first and the two flags next; any other id falls through to a cue
    // list id. So the flag tests must stay ahead of the last branch.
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
    // Every choice that reaches here marks the project changed, even one that left the setting as
    // it was.
    engine->setChanged (true);
}
