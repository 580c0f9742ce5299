// Text typed into the code editor of the "Controllers" or "Profiles" settings page that the entry has not taken
// (the page's Save not pressed) is never dropped without the operator's answer, however the page is left:
// Save Project takes it as the page's Save does (or, refused, saves nothing), another entry, another page,
// Exit, New and Open ask, another workspace tab keeps the page as it is. The real main component on a copy of
// the demo show with one controller, every question answered by the test.
#include "CCodePageDialogs.h"
#include "CCodePageQuestion.h"
#include "CCommandTable.h"
#include "CControllerSettings.h"
#include "CEngine.h"
#include "CProfileSettings.h"
#include "CSaveQuestion.h"
#include "CScriptEngine.h"
#include "CSettingsView.h"
#include "DemoShow.h"
#include "MainComponentRig.h"
#include "StalledSaves.h"
#include "TestDeadline.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
constexpr int profilesRow = 2, controllersRow = 3, generalRow = 0;
const char* const marker = "typed-text-marker";

// One of the two code pages: its row, and texts for its first entry that the entry takes or refuses.
struct CodePage
{
    const char* name;
    int row;
    std::function<juce::String (const juce::String& shown)> takenText;
    juce::String refusedText;
    // The entry's own text, as the engine holds it.
    std::function<juce::String()> entryText;
};

const std::vector<CodePage>& codePages()
{
    static const std::vector<CodePage> pages {
        { "Controllers", controllersRow,
          [] (const juce::String& shown) { return shown + "\r\n// " + marker + "\r\n"; },
          "function midiNoteOn (ch, note, velocity) { ",
          []
          {
              const auto controllers = CScriptEngine::getInstance()->getControllers();
              return controllers.isEmpty() ? juce::String() : controllers[0]->getCode();
          } },
        { "Profiles", profilesRow,
          [] (const juce::String& shown) { return shown.replaceFirstOccurrenceOf ("\"model\": \"", juce::String ("\"model\": \"") + marker + " "); },
          "{\"cookie\": \"tavlodmx-profile\", ",
          []
          {
              const auto profiles = CEngine::getInstance()->getProfiles();
              return profiles.isEmpty() || profiles[0] == nullptr ? juce::String() : profiles[0]->getJSONText();
          } },
    };
    return pages;
}

class UntakenCodeText : public MainComponentRig
{
protected:
    void SetUp() override
    {
        MainComponentRig::SetUp();
        folder = TestHelpers::makeTemporaryFolder ("untaken-code");
        showFile = folder.getChildFile ("demo.dmx");
        otherShow = folder.getChildFile ("other.dmx");
        // The demo show with a controller, so that the controller page has an entry.
        ASSERT_TRUE (showFile.replaceWithText (DemoShow::textWithAController()));
        ASSERT_TRUE (DemoShow::file().copyFileTo (otherShow));

        CCodePageQuestion::setHandler ([this] (const juce::String& entry)
        {
            questions.add (entry);
            return answer;
        });
        CCodePageDialogs::setMessageHandler ([this] (const juce::String& title, const juce::String&) { messages.add (title); });
        CSaveQuestion::setHandler ([this] { ++saveQuestions; return saveAnswer; });

        main = std::make_unique<CMainComponent> (showFile);
        main->setBounds (0, 0, 1400, 900);
        TestHelpers::deliverPendingMessages();
        ASSERT_EQ (1, CScriptEngine::getInstance()->getControllers().size());
    }

    void TearDown() override
    {
        MainComponentRig::TearDown();
        CCodePageQuestion::setHandler ({});
        CCodePageDialogs::setMessageHandler ({});
        CEngine::getInstance()->setChanged (false);
        folder.deleteRecursively();
    }

    // The page shown with the text typed over its first entry's, and the show saved as it is, unchanged.
    CCodeSettingsPage* typeInto (const CodePage& codePage, const juce::String& text)
    {
        auto* page = showPage (codePage.row);
        if (page == nullptr || page->getDocument().getAllContent() != codePage.entryText())
            return nullptr;
        page->getDocument().replaceAllContent (text);
        CEngine::getInstance()->setChanged (false);
        return page;
    }

    void saveProject()
    {
        main->perform (juce::ApplicationCommandTarget::InvocationInfo (CCommandTable::saveProject));
        main->waitForSaves();
        TestHelpers::deliverPendingMessages();
    }

    juce::String saved() const { return showFile.loadFileAsString(); }

    // Once what an ending queued is written: the backup folder emptied and the page as its entry has it again,
    // for the next case.
    void startAgain (CCodeSettingsPage& page, const juce::String& before)
    {
        main->waitForSaves();
        for (const auto& file : CSettings::getInstance()->getBackupFolder().findChildFiles (juce::File::findFiles, false))
            file.deleteFile();
        page.getDocument().replaceAllContent (before);
        page.getDocument().setSavePoint();
    }

    juce::File folder, showFile, otherShow;
    juce::StringArray questions, messages;
    CCodePageQuestion::Answer answer = CCodePageQuestion::stay;
    int saveQuestions = 0;
    CSaveQuestion::Answer saveAnswer = CSaveQuestion::no;
};

// Each way to leave a page, and whether it asks (the answer here: stay).
struct Way
{
    const char* name;
    std::function<void()> leave;
    bool asks;
};
} // namespace

TEST_F (UntakenCodeText, EachWayOfLeavingAPageAsksOrKeepsTheText)
{
    const std::vector<Way> ways {
        { "another settings page", [this] { settings().getList().selectRow (generalRow); }, true },
        { "another entry of the list", [this]
          {
              // The demo show has several profiles; the controller page gets a second controller.
              auto* page = dynamic_cast<CCodeSettingsPage*> (settings().getPage());
              if (dynamic_cast<CControllerSettings*> (page) != nullptr)
              {
                  CScriptEngine::getInstance()->addController ("Second", CController::getDefaultCode());
                  page->getList().addItem ("Second", 2);
              }
              page->getList().setSelectedItemIndex (1, juce::sendNotificationSync);
          }, true },
        { "Exit", [this] { EXPECT_FALSE (main->askToSave()); }, true },
        { "New Project", [this] { main->newProject(); }, true },
        { "Open Project", [this] { main->openProjectFile (otherShow); }, true },
        { "another workspace tab", [this] { main->getWorkspaceTabs().setCurrentTabIndex (0); }, false },
    };

    for (const auto& codePage : codePages())
    {
        for (const auto& way : ways)
        {
            SCOPED_TRACE (juce::String (codePage.name) + ", left by " + way.name);
            const auto before = codePage.entryText();
            juce::Component::SafePointer<CCodeSettingsPage> page (typeInto (codePage, codePage.takenText (before)));
            ASSERT_NE (nullptr, page.getComponent());
            const auto typed = page->getDocument().getAllContent();
            questions.clear();
            answer = CCodePageQuestion::stay;

            way.leave();
            TestHelpers::deliverPendingMessages();
            if (page == nullptr)
            {
                ADD_FAILURE() << "the page was deleted with the text typed into it";
                continue;
            }

            EXPECT_EQ (way.asks ? 1 : 0, questions.size()) << questions.joinIntoString ("; ");
            if (way.asks)
            {
                EXPECT_TRUE (questions[0].startsWith (codePage.row == controllersRow ? "the controller \"Surface\""
                                                                                        : "the fixture profile \"1 - "))
                    << questions[0];
            }
            // Stayed, or kept: the same page with the typed text, the entry and the show as they were.
            EXPECT_EQ (page.getComponent(), settings().getPage());
            EXPECT_EQ (codePage.row, settings().getList().getSelectedRow());
            EXPECT_EQ (typed, page->getDocument().getAllContent());
            EXPECT_EQ (0, page->getList().getSelectedItemIndex());
            EXPECT_EQ (before, codePage.entryText());
            EXPECT_EQ (showFile, main->getProjectFile());
            EXPECT_FALSE (saved().contains (marker));
            EXPECT_EQ (0, saveQuestions) << "asked about saving the show, not about the text";

            // The text can still be taken: the page's Save.
            page->getSaveButton().triggerClick();
            TestHelpers::deliverPendingMessages();
            EXPECT_TRUE (codePage.entryText().contains (marker));
            EXPECT_FALSE (page->holdsUntakenText());

            // Back to the entry's first text for the next row.
            page->getDocument().replaceAllContent (before);
            page->getSaveButton().triggerClick();
            TestHelpers::deliverPendingMessages();
            ASSERT_FALSE (codePage.entryText().contains (marker));
            if (CScriptEngine::getInstance()->getControllers().size() > 1)
                CScriptEngine::getInstance()->removeController (CScriptEngine::getInstance()->getControllers()[1]);
            settings().getList().selectRow (generalRow);
            TestHelpers::deliverPendingMessages();
        }
    }
}

TEST_F (UntakenCodeText, SaveProjectTakesTheTextFirstOrSavesNothingWhenTheEntryRefusesIt)
{
    for (const auto& codePage : codePages())
    {
        SCOPED_TRACE (codePage.name);
        const auto before = codePage.entryText();

        // Taken: in the entry and in the saved show, without a question.
        auto* page = typeInto (codePage, codePage.takenText (before));
        ASSERT_NE (nullptr, page);
        questions.clear();
        saveProject();
        EXPECT_TRUE (questions.isEmpty());
        EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("; ");
        EXPECT_TRUE (codePage.entryText().contains (marker));
        EXPECT_TRUE (saved().contains (marker)) << "the show was saved without the typed text";
        EXPECT_FALSE (CEngine::getInstance()->isChanged());
        EXPECT_FALSE (page->holdsUntakenText());

        // Refused: the reason shown, the text kept in the editor, the show neither written nor marked saved.
        const auto textBefore = saved();
        page->getDocument().replaceAllContent (codePage.refusedText);
        CEngine::getInstance()->setChanged (true);
        saveProject();
        EXPECT_EQ (1, messages.size());
        EXPECT_EQ (codePage.refusedText, page->getDocument().getAllContent());
        EXPECT_TRUE (page->holdsUntakenText());
        EXPECT_EQ (textBefore, saved()) << "the show was written as if it held the refused text";
        EXPECT_TRUE (CEngine::getInstance()->isChanged()) << "the show was marked saved";
        messages.clear();

        page->getDocument().replaceAllContent (before);
        page->getSaveButton().triggerClick();
        TestHelpers::deliverPendingMessages();
    }
}

TEST_F (UntakenCodeText, TheAnswersTakeDropOrKeepTheTextBeforeTheShowIsLeft)
{
    struct Case
    {
        const char* name;
        CCodePageQuestion::Answer answer;
        bool refused;
        // Whether the quit goes on, and where the typed text ends up: in the entry, or still untaken.
        bool quits, inEntry, untaken;
    };
    const Case cases[] = {
        { "Save", CCodePageQuestion::take, false, true, true, false },
        { "Save, refused", CCodePageQuestion::take, true, false, false, true },
        { "Discard", CCodePageQuestion::drop, false, true, false, false },
        { "Stay", CCodePageQuestion::stay, false, false, false, true },
    };

    for (const auto& codePage : codePages())
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (codePage.name) + ", " + c.name);
            const auto before = codePage.entryText();
            const auto text = c.refused ? codePage.refusedText : codePage.takenText (before);
            auto* page = typeInto (codePage, text);
            ASSERT_NE (nullptr, page);
            answer = c.answer;
            messages.clear();
            saveQuestions = 0;
            saveAnswer = CSaveQuestion::cancel;

            // The show's own question follows only when the text was taken: it is then a change of the show.
            EXPECT_EQ (c.quits && ! c.inEntry, main->askToSave());
            EXPECT_EQ (c.inEntry ? 1 : 0, saveQuestions);
            EXPECT_EQ (c.refused ? 1 : 0, messages.size()) << "the reason of the refusal";
            EXPECT_EQ (c.inEntry, codePage.entryText().contains (marker));
            EXPECT_EQ (c.untaken, page->holdsUntakenText());
            // Discarded, the editor shows the entry's own text again; otherwise what was typed.
            EXPECT_EQ (c.answer == CCodePageQuestion::drop ? codePage.entryText() : text, page->getDocument().getAllContent());

            page->getDocument().replaceAllContent (before);
            page->getSaveButton().triggerClick();
            TestHelpers::deliverPendingMessages();
        }
    }
}

TEST_F (UntakenCodeText, TextTypedBackAsTheEntryHoldsItIsNothingToAskAbout)
{
    for (const auto& codePage : codePages())
    {
        SCOPED_TRACE (codePage.name);
        const auto before = codePage.entryText();
        auto* page = typeInto (codePage, codePage.takenText (before));
        ASSERT_NE (nullptr, page);
        page->getDocument().replaceAllContent (before);
        ASSERT_TRUE (page->getDocument().hasChangedSinceSavePoint());
        questions.clear();
        EXPECT_TRUE (main->askToSave());
        settings().getList().selectRow (generalRow);
        TestHelpers::deliverPendingMessages();
        EXPECT_TRUE (questions.isEmpty()) << questions.joinIntoString ("; ");
        EXPECT_EQ (nullptr, dynamic_cast<CCodeSettingsPage*> (settings().getPage()));
    }
}

// Text the entry took is the entry's text however the entry lays it out again (a profile is shown in the
// console's own layout): a letter typed and deleted again asks nothing, a letter kept does.
TEST_F (UntakenCodeText, TextTakenIsNothingToAskAboutWhenTheEntryLaysItOutOtherwise)
{
    struct Layout
    {
        const char* name;
        std::function<juce::String (const juce::String&)> of;
    };
    const Layout layouts[] = {
        { "a new line added at the end", [] (const juce::String& text) { return text + "\n"; } },
        { "every line indented further", [] (const juce::String& text) { return text.replace ("\n", "\n    "); } },
        { "blank lines between the lines", [] (const juce::String& text) { return text.replace ("\n", "\n\n"); } },
    };
    for (const auto& codePage : codePages())
    {
        for (const auto& layout : layouts)
        {
            SCOPED_TRACE (juce::String (codePage.name) + ", " + layout.name);
            const auto before = codePage.entryText();
            auto* page = typeInto (codePage, layout.of (before));
            ASSERT_NE (nullptr, page);
            messages.clear();
            page->getSaveButton().triggerClick();
            TestHelpers::deliverPendingMessages();
            ASSERT_TRUE (messages.isEmpty()) << messages.joinIntoString ("; ");
            EXPECT_FALSE (page->holdsUntakenText());

            auto& document = page->getDocument();
            const int end = document.getNumCharacters();
            document.insertText (end, "x");
            EXPECT_TRUE (page->holdsUntakenText()) << "a letter typed after the text taken";
            document.deleteSection (end, end + 1);
            ASSERT_TRUE (document.hasChangedSinceSavePoint());
            EXPECT_FALSE (page->holdsUntakenText()) << "the letter typed and deleted again";

            questions.clear();
            settings().getList().selectRow (generalRow);
            TestHelpers::deliverPendingMessages();
            EXPECT_TRUE (questions.isEmpty()) << questions.joinIntoString ("; ");
            EXPECT_EQ (nullptr, dynamic_cast<CCodeSettingsPage*> (settings().getPage()));

            // Back to the entry's first text for the next row.
            page = showPage (codePage.row);
            ASSERT_NE (nullptr, page);
            page->getDocument().replaceAllContent (before);
            page->getSaveButton().triggerClick();
            TestHelpers::deliverPendingMessages();
            settings().getList().selectRow (generalRow);
            TestHelpers::deliverPendingMessages();
            ASSERT_EQ (before, codePage.entryText());
        }
    }
}

// A stop request cannot ask: the text typed into a code page that its entry has not taken, also while the
// question about it is up, is kept in a text file beside the show's auto-saved copy, named by the console,
// and the report names that file; the entry and the show's copy stay without it.
TEST_F (UntakenCodeText, AStopRequestKeepsTheUntakenTextInAFileBesideTheCopyAndNamesIt)
{
    struct Case
    {
        const char* what;
        bool questionUp;
        bool showChanged;
    };
    const Case cases[] = {
        { "the question up, the show changed", true, true },
        { "the question up, the show unchanged", true, false },
        { "no question, the show changed", false, true },
        { "no question, the show unchanged", false, false },
    };
    const auto backup = CSettings::getInstance()->getBackupFolder();
    for (const auto& codePage : codePages())
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (codePage.name) + ", " + c.what);
            const auto before = codePage.entryText();
            // A name for the file that the text would lead astray if the console took it from there.
            const auto typed = codePage.takenText (before) + "\n// ../../not-a-name\n";
            auto* page = typeInto (codePage, typed);
            ASSERT_NE (nullptr, page);
            CEngine::getInstance()->setChanged (c.showChanged);
            const auto copy = main->getAutoSaveFile();
            questions.clear();
            CSessionEnd::Kept saved;
            if (c.questionUp)
            {
                CCodePageQuestion::setHandler ([&] (const juce::String& entry)
                {
                    questions.add (entry);
                    saved = main->getSessionEnd().keepAtStopRequest();
                    return CCodePageQuestion::stay;
                });
                EXPECT_FALSE (main->askToSave());
                EXPECT_EQ (questions.size(), 1);
            }
            else
            {
                saved = main->getSessionEnd().keepAtStopRequest();
            }

            const auto entry = codePage.row == controllersRow ? juce::String ("the controller \"Surface\"")
                                                              : page->describeEntry();
            const auto said = saved.report.fromFirstOccurrenceOf ("The text typed for " + entry + " and not taken was kept in \"", false, false)
                                  .upToFirstOccurrenceOf ("\".", false, false);
            ASSERT_TRUE (said.isNotEmpty()) << saved.report;
            const juce::File kept (said);
            EXPECT_EQ (kept.getParentDirectory(), copy.getParentDirectory());
            EXPECT_TRUE (kept.getFileName().startsWith (copy.getFileNameWithoutExtension() + "-untaken-text-")) << kept.getFileName();
            EXPECT_EQ (kept.getFileExtension(), ".txt");
            EXPECT_EQ (kept.loadFileAsString(), typed);
            EXPECT_EQ (codePage.entryText(), before);
            EXPECT_EQ (c.showChanged, copy.existsAsFile());
            if (copy.existsAsFile())
            {
                EXPECT_FALSE (copy.loadFileAsString().contains (marker));
            }
            for (const auto& file : backup.findChildFiles (juce::File::findFiles, false))
                file.deleteFile();
            CCodePageQuestion::setHandler ([this] (const juce::String& entry)
            {
                questions.add (entry);
                return answer;
            });
            // The page as its entry has it again, for the next case.
            page->getDocument().replaceAllContent (before);
            page->getDocument().setSavePoint();
        }
}

// Whatever ends the session without a question keeps the text typed and not taken as a stop request keeps it,
// and names its file: a stop request, and the display gone (its words led by the line that names the display),
// on both pages, whether the show changed or not. The ending then counts as one that kept everything.
TEST_F (UntakenCodeText, EveryEndingWithoutAQuestionKeepsTheUntakenTextAndNamesIt)
{
    using Kept = CSessionEnd::Kept;
    struct Ending
    {
        const char* what;
        std::function<Kept (CMainComponent&)> end;
    };
    const Ending endings[] = {
        { "a stop request", [] (CMainComponent& m) { return m.getSessionEnd().keepAtStopRequest(); } },
        { "the display gone", [] (CMainComponent& m) { return m.getSessionEnd().keepAtDisplayLoss (":9", TestDeadline::hangMs, false); } },
    };
    for (const auto& codePage : codePages())
        for (const bool showChanged : { true, false })
            for (const auto& ending : endings)
            {
                SCOPED_TRACE (juce::String (codePage.name) + ", " + ending.what + (showChanged ? ", the show changed" : ""));
                const auto before = codePage.entryText();
                const auto typed = codePage.takenText (before);
                auto* page = typeInto (codePage, typed);
                ASSERT_NE (nullptr, page);
                CEngine::getInstance()->setChanged (showChanged);
                const auto copy = main->getAutoSaveFile();

                const auto kept = ending.end (*main);
                const auto entry = codePage.row == controllersRow ? juce::String ("the controller \"Surface\"") : page->describeEntry();
                const auto said = kept.report.fromFirstOccurrenceOf ("The text typed for " + entry + " and not taken was kept in \"", false, false)
                                      .upToFirstOccurrenceOf ("\".", false, false);
                EXPECT_TRUE (said.isNotEmpty()) << kept.report;
                EXPECT_EQ (juce::File (said).loadFileAsString(), typed);
                EXPECT_EQ (kept.outcome, showChanged ? Kept::keptInCopy : Kept::nothingToKeep) << kept.report;
                EXPECT_EQ (showChanged, copy.existsAsFile());

                startAgain (*page, before);
            }
}

// The display gone while the backup disk holds the text's file back beyond the time given: the text is said not
// kept, and the ending counts as one that lost something.
TEST_F (UntakenCodeText, WithoutTheDisplayATextThatItsDiskHoldsBackIsSaidNotKept)
{
    const auto backup = CSettings::getInstance()->getBackupFolder();
    const auto& codePage = codePages()[0];
    const auto before = codePage.entryText();
    auto* page = typeInto (codePage, codePage.takenText (before));
    ASSERT_NE (nullptr, page);
    {
        StalledSaves stalled (StalledSaves::inFolder (backup));
        const auto kept = main->getSessionEnd().keepWithoutWindow (50);
        EXPECT_EQ (kept.outcome, CSessionEnd::Kept::notKept) << kept.report;
        EXPECT_TRUE (kept.report.startsWith ("The text typed for the controller \"Surface\" and not taken was not kept: the disk "
                                             "did not finish writing \"" + backup.getFullPathName()))
            << kept.report;
    }
    startAgain (*page, before);
}

// A stop request's wait made visible by a stalled backup disk: what a further request then says covers the text
// as it covers the copy, with the copy or without one (the show unchanged): lost while its file is written
// (status 1), named from the moment it is in place.
TEST_F (UntakenCodeText, AFurtherRequestSaysWhereTheUntakenTextIsAsItLands)
{
    const auto backup = CSettings::getInstance()->getBackupFolder();
    for (const auto& codePage : codePages())
        for (const bool showChanged : { true, false })
        {
            SCOPED_TRACE (juce::String (codePage.name) + (showChanged ? ", the show changed" : ", the show unchanged"));
            const auto before = codePage.entryText();
            auto* page = typeInto (codePage, codePage.takenText (before));
            ASSERT_NE (nullptr, page);
            CEngine::getInstance()->setChanged (showChanged);
            const auto entry = codePage.row == controllersRow ? juce::String ("the controller \"Surface\"") : page->describeEntry();
            const auto lost = "The text typed for " + entry + " and not taken was lost";
            const auto keptIn = "The text typed for " + entry + " and not taken was kept in \"";

            StalledSaves stalled (StalledSaves::inFolder (backup));
            SaveWaitAnswers waits;
            juce::Array<CSessionEnd::EndWords> prepared;
            waits.whileShown = [&]
            {
                ASSERT_EQ (prepared.size(), 1) << "the wait showed before the words were prepared";
                EXPECT_TRUE (prepared[0]().lines.contains (lost)) << prepared[0]().lines;
                EXPECT_EQ (prepared[0]().status, 1);
                stalled.release();
                EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return prepared[0]().status == 0; })) << prepared[0]().lines;
                EXPECT_TRUE (prepared[0]().lines.contains (keptIn)) << prepared[0]().lines;
            };
            const auto saved = main->getSessionEnd().keepAtStopRequest ([&prepared] (CSessionEnd::EndWords words) { prepared.add (words); });
            EXPECT_EQ (waits.shown.size(), 1);
            EXPECT_TRUE (saved.report.contains (keptIn)) << saved.report;
            if (prepared.size() == 1)
            {
                EXPECT_EQ (prepared[0]().lines, saved.report);
            }

            startAgain (*page, before);
        }
}
