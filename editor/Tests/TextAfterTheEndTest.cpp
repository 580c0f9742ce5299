// Text after the end of what a reader takes, for each reader of typed or stored text: the two code pages of the
// settings tab (by every road that takes their text) and the show file. Blanks are nothing; anything else is
// refused with its place by a page (its text stays, the show is neither saved nor exported as if it held it), or
// said with its place when a show opens (the file is left as it is until the operator saves, and the save drops
// it). Code is one text to the script engine: what it reads after the last function is code, taken whole or
// refused. The real main component on a copy of the demo show with one controller, every question answered by
// the test.
#include "CCodePageDialogs.h"
#include "CCodePageQuestion.h"
#include "CCommandTable.h"
#include "CControllerSettings.h"
#include "CEngine.h"
#include "CJSONText.h"
#include "CMainComponent.h"
#include "CProjectFileChooser.h"
#include "CSaveQuestion.h"
#include "CScriptEngine.h"
#include "CSettingsView.h"
#include "DemoShow.h"
#include "MainComponentRig.h"
#include "ShellSeams.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
constexpr int profilesRow = 2, controllersRow = 3, generalRow = 0;

// What follows the end of the text as the reader knows it.
struct Ending
{
    const char* name;
    const char* text;
};
const Ending endings[] = {
    { "blanks", " \n\t \n" },
    { "a stray byte", "x" },
    { "a second value", "\n{\"cookie\": \"tavlodmx\", \"fixtures\": {}}" },
    { "a second parameter typed after the brace", ", {\"type\": \"dimmer.dimmer\", \"name\": \"second\", \"channel\": 2}]}" },
};

// "line L, column C" of the first character of the ending that is not blank, counting characters from 1.
struct Place
{
    int line = 0, column = 0;
};
Place placeOfEnding (const juce::String& before, const juce::String& ending)
{
    const auto text = before + ending;
    int index = before.length();
    while (index < text.length() && juce::CharacterFunctions::isWhitespace (text[index]))
        ++index;
    if (index == text.length())
        return {};
    const auto prefix = text.substring (0, index);
    const int lineStart = prefix.lastIndexOfChar ('\n') + 1;
    return { prefix.retainCharacters ("\n").length() + 1, index - lineStart + 1 };
}

// A code page, and whether it takes each ending (by name) whole.
struct CodePage
{
    const char* name;
    int row;
    const char* refusalTitle;
    juce::StringArray takes;
    std::function<juce::String()> entryText;
};

const std::vector<CodePage>& codePages()
{
    static const std::vector<CodePage> pages {
        { "Profiles", profilesRow, "JSON parsing error", { "blanks" },
          []
          {
              const auto profiles = CEngine::getInstance()->getProfiles();
              return profiles.isEmpty() || profiles[0] == nullptr ? juce::String() : profiles[0]->getJSONText();
          } },
        // A stray name after the last function is a statement of the code, which the controller keeps.
        { "Controllers", controllersRow, "Javascript parsing error", { "blanks", "a stray byte" },
          []
          {
              const auto controllers = CScriptEngine::getInstance()->getControllers();
              return controllers.isEmpty() ? juce::String() : controllers[0]->getCode();
          } },
    };
    return pages;
}

class TextAfterTheEnd : public MainComponentRig
{
protected:
    void SetUp() override
    {
        MainComponentRig::SetUp();
        folder = TestHelpers::makeTemporaryFolder ("text-after-the-end");
        showFile = folder.getChildFile ("demo.dmx");
        exportFile = folder.getChildFile ("export.dmx");
        // The demo show with a controller, so that the controller page has an entry.
        showText = DemoShow::textWithAController();
        ASSERT_TRUE (showFile.replaceWithText (showText));

        CCodePageQuestion::setHandler ([this] (const juce::String& entry)
        {
            questions.add (entry);
            return CCodePageQuestion::stay;
        });
        CCodePageDialogs::setMessageHandler ([this] (const juce::String& title, const juce::String& message)
        {
            messages.add (title + ": " + message);
        });
        CSaveQuestion::setHandler ([] { return CSaveQuestion::cancel; });
        CProjectFileChooser::setHandler ([this] (bool, const juce::File&)
        {
            ++choosers;
            return exportFile;
        });
    }

    void TearDown() override
    {
        MainComponentRig::TearDown();
        CCodePageQuestion::setHandler ({});
        CCodePageDialogs::setMessageHandler ({});
        CEngine::getInstance()->setChanged (false);
        folder.deleteRecursively();
    }

    // The console started on the file, its settings tab laid out; only the notices of this start are kept.
    void open (const juce::File& file)
    {
        close();
        notices.clear();
        MainComponentRig::open (file);
        main->setBounds (0, 0, 1400, 900);
        TestHelpers::deliverPendingMessages();
    }

    juce::File folder, showFile, exportFile;
    juce::String showText;
    juce::StringArray questions, messages;
    int choosers = 0;
};

// Each road that gives a page's text to its entry, and what a refusal on it stopped (empty: nothing but the
// page's own Save).
struct Road
{
    const char* name;
    std::function<void (CCodeSettingsPage&)> take;
    const char* notDone;
    // Files the road asks for when it goes on: an export asks where to.
    int choosers;
};
} // namespace

TEST_F (TextAfterTheEnd, APageTakesItsTextWholeOrRefusesItWithThePlace)
{
    const std::vector<Road> roads {
        { "the page's Save", [] (CCodeSettingsPage& page)
          {
              page.getSaveButton().triggerClick();
              TestHelpers::deliverPendingMessages();
          }, "", 0 },
        { "Save Project", [this] (CCodeSettingsPage&) { run (CCommandTable::saveProject); },
          "The show was not saved.", 0 },
        { "Export Project...", [this] (CCodeSettingsPage&) { run (CCommandTable::exportProject); },
          "The show was not exported.", 1 },
        { "Export only fixtures and settings...", [this] (CCodeSettingsPage&) { run (CCommandTable::exportFixtures); }, "The show was not exported.", 1 },
    };

    open (showFile);
    for (const auto& codePage : codePages())
    {
        for (const auto& ending : endings)
        {
            for (const auto& road : roads)
            {
                SCOPED_TRACE (juce::String (codePage.name) + ", " + ending.name + ", by " + road.name);
                // Every export so far became the show's file: the show is this test's again.
                if (main->getProjectFile() != showFile)
                    open (showFile);
                juce::Component::SafePointer<CCodeSettingsPage> page (showPage (codePage.row));
                ASSERT_NE (nullptr, page.getComponent());
                const auto before = codePage.entryText();
                ASSERT_EQ (before, page->getDocument().getAllContent());
                const auto typed = before + ending.text;
                page->getDocument().replaceAllContent (typed);
                CEngine::getInstance()->setChanged (false);
                const auto savedBefore = showFile.loadFileAsString();
                exportFile.deleteFile();
                messages.clear();
                questions.clear();
                choosers = 0;

                road.take (*page);
                ASSERT_NE (nullptr, page.getComponent());
                EXPECT_TRUE (questions.isEmpty()) << questions.joinIntoString ("; ");

                if (codePage.takes.contains (ending.name))
                {
                    EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("; ");
                    EXPECT_FALSE (page->holdsUntakenText());
                    // A controller keeps its code as typed; a profile lays its text out anew.
                    if (codePage.row == controllersRow)
                        EXPECT_EQ (typed, codePage.entryText());
                    else
                        EXPECT_EQ (before, codePage.entryText());
                    EXPECT_EQ (road.choosers, choosers);
                }
                else
                {
                    // Refused with the place of the text after the end (a profile), or the script engine's
                    // reason (code), and what the refusal stopped.
                    EXPECT_EQ (1, messages.size());
                    const auto message = messages[0];
                    EXPECT_TRUE (message.startsWith (juce::String (codePage.refusalTitle) + ": ")) << message;
                    if (codePage.row == profilesRow)
                    {
                        const auto place = placeOfEnding (before, ending.text);
                        EXPECT_TRUE (message.contains (juce::String (place.line) + ":" + juce::String (place.column)
                                                       + ": error: Text after the end of the value"))
                            << message;
                    }
                    if (juce::String (road.notDone).isNotEmpty())
                        EXPECT_TRUE (message.endsWith ("\n\n" + juce::String (road.notDone))) << message;
                    else
                        EXPECT_FALSE (message.contains ("The show was not")) << message;
                    // The text stays in the page, untaken; the entry, the show and its file are as they were.
                    EXPECT_EQ (typed, page->getDocument().getAllContent());
                    EXPECT_TRUE (page->holdsUntakenText());
                    EXPECT_EQ (before, codePage.entryText());
                    EXPECT_EQ (savedBefore, showFile.loadFileAsString());
                    EXPECT_FALSE (exportFile.exists());
                    EXPECT_EQ (0, choosers) << "a file was asked for a show that is not exported";
                    EXPECT_FALSE (CEngine::getInstance()->isChanged());
                }

                // Back to the entry's own text for the next row.
                page->getDocument().replaceAllContent (before);
                page->getSaveButton().triggerClick();
                TestHelpers::deliverPendingMessages();
                ASSERT_EQ (before, codePage.entryText());
                ASSERT_FALSE (page->holdsUntakenText());
                settings().getList().selectRow (generalRow);
                TestHelpers::deliverPendingMessages();
            }
        }
    }
}

TEST_F (TextAfterTheEnd, AShowOpensWithTheTextAfterItsEndSaidAndASaveDropsIt)
{
    for (const auto& ending : endings)
    {
        SCOPED_TRACE (ending.name);
        const auto written = showText + ending.text;
        ASSERT_TRUE (showFile.replaceWithText (written, false, false, nullptr));
        const auto place = placeOfEnding (showText, ending.text);

        open (showFile);
        EXPECT_EQ (showFile, main->getProjectFile());
        EXPECT_EQ (DemoShow::numDimmers + DemoShow::numPars + DemoShow::numHeads, CEngine::getInstance()->getFixtures().size());
        EXPECT_FALSE (CEngine::getInstance()->isChanged());
        if (place.line == 0)
        {
            EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("; ");
        }
        else
        {
            EXPECT_EQ (1, notices.size());
            EXPECT_EQ ("The text after the end of the show in \"" + showFile.getFullPathName() + "\" (line " + juce::String (place.line)
                           + ", column " + juce::String (place.column)
                           + ") is ignored: the show does not hold it, and a save of the show drops it.",
                       notices[0]);
        }
        // Nothing is written until the operator saves.
        EXPECT_EQ (written, showFile.loadFileAsString());

        run (CCommandTable::saveProject);
        juce::var saved;
        CJSONText::Place after;
        ASSERT_TRUE (CJSONText::parseFile (showFile, saved, &after).wasOk());
        EXPECT_FALSE (after.isFound()) << "line " << after.line << ", column " << after.column;
        EXPECT_FALSE (showFile.loadFileAsString().contains ("\"second\""));
    }
}
