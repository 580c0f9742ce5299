/*
 * A pop-up line that selects fixtures or groups by id. show opens it modal and focused in one of
 * two modes. Return hands the text to applyLine and then hides the line, while Escape or a loss of
 * focus only hides it. applyLine splits the text into single ids and ranges and acts on each
 * through selectID. It collects the ids that name nothing and passes them to report, which sets
 * lastMessage and shows it on the main component's HUD.
 */
#include "CCommandLineView.h"

#include "CEngine.h"
#include "CMainComponent.h"
#include "ThemeColours.h"

CCommandLineView::CCommandLineView()
{
    editor.setFont (juce::Font (20.0f, juce::Font::plain));
    editor.addListener (this);
    addAndMakeVisible (editor);
    setSize (600, 50);
}

CCommandLineView::~CCommandLineView()
{
    editor.removeListener (this);
}

void CCommandLineView::show (int newMode)
{
    mode = newMode;
    editor.clear();
    if (mode == selectFixtures)
        editor.setTextToShowWhenEmpty ("Select fixtures", getSecondaryTextColour());
    else if (mode == selectGroups)
        editor.setTextToShowWhenEmpty ("Select groups", getSecondaryTextColour());
    setVisible (true);
    // Modal with no callback and not deleted on dismissal, so the same view can be shown again.
    enterModalState (true, nullptr, false);
    editor.grabKeyboardFocus();
}

void CCommandLineView::hide()
{
    // Checks for any modal state, not only the topmost one, so hide leaves modal state even when
    // something else is modal above it.
    if (isCurrentlyModal (false))
        exitModalState (0);
    setVisible (false);
}

void CCommandLineView::resized()
{
    editor.setBounds (10, 10, getWidth() - 20, 30);
}

void CCommandLineView::textEditorReturnKeyPressed (juce::TextEditor& e)
{
    if (&e != &editor)
        return;
    applyLine (editor.getText());
    hide();
}

void CCommandLineView::textEditorEscapeKeyPressed (juce::TextEditor& e)
{
    if (&e == &editor)
        hide();
}

void CCommandLineView::textEditorFocusLost (juce::TextEditor& e)
{
    // hide makes the view invisible. The visibility test keeps a focus loss after that from
    // running hide a second time.
    if (&e == &editor && isVisible())
        hide();
}

void CCommandLineView::applyLine (const juce::String& text)
{
    juce::Array<int> missing;
    bool anyNumber = false;
    auto take = [&] (int id) {
        anyNumber = true;
        if (! selectID (id))
            missing.add (id);
    };

    juce::StringArray tokens;
    // Tokens split on plus signs and spaces, so "1 2 5-8" gives "1", "2" and "5-8".
    tokens.addTokens (text, "+ ", "");
    for (const auto& token : tokens)
    {
        const int n = token.getIntValue();
        // getIntValue reads the leading number, so words and tokens that start with a minus sign
        // are skipped.
        if (n <= 0)
            continue;

        juce::StringArray parts;
        parts.addTokens (token, "=-", "");
        // A token with one '-' or '=' is a range, walked from a to b inclusive in either
        // direction: "8-5" takes 8, 7, 6, 5.
        if (parts.size() == 2)
        {
            const int a = parts[0].getIntValue(), b = parts[1].getIntValue();
            if (a <= 0 || b <= 0)
                continue;
            const int step = a < b ? 1 : -1;
            for (int id = a;; id += step)
            {
                take (id);
                if (id == b)
                    break;
            }
        }
        else
            take (n);
    }

    CEngine::getInstance()->getProgrammer().sendChangeMessage ("selection");
    // Empty text counts as having numbers, so closing on an empty line reports nothing.
    report (missing, anyNumber || text.trim().isEmpty(), text);
}

bool CCommandLineView::selectID (int id)
{
    // Id 0 and below name nothing.
    if (id <= 0)
        return false;
    auto* engine = CEngine::getInstance();
    if (mode == selectGroups)
    {
        auto group = engine->getGroup (id);
        if (group == nullptr)
            return false;
        group->activate();
        return true;
    }
    if (engine->getFixture (id) == nullptr)
        return false;
    engine->getProgrammer().select (id, true, nullptr);
    return true;
}

void CCommandLineView::report (const juce::Array<int>& missing, bool anyNumber, const juce::String& text)
{
    lastMessage = {};
    const juce::String kind = mode == selectGroups ? "group" : "fixture";
    if (! anyNumber)
        lastMessage = "No " + kind + " ID in \"" + text.trim() + "\"";
    else if (missing.size() == 1)
        lastMessage = "No " + kind + " " + juce::String (missing[0]);
    else if (missing.size() > 1)
    {
        juce::StringArray ids;
        // More than five misses are cut short: twelve missing fixtures from 10 up give "No
        // fixtures 10, 11, 12, 13, 14, ... (12 IDs)".
        for (int i = 0; i < juce::jmin (5, missing.size()); ++i)
            ids.add (juce::String (missing[i]));
        lastMessage = "No " + kind + "s " + ids.joinIntoString (", ") + (missing.size() > 5 ? ", ..." : "")
                    + " (" + juce::String (missing.size()) + " IDs)";
    }

    if (lastMessage.isNotEmpty())
        if (auto* main = findParentComponentOfClass<CMainComponent>())
            main->showHUDMessage (lastMessage);
}
