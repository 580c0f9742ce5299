/*
 * Tests the two code settings pages: the profile page, which edits a profile's JSON text, and the
 * controller page, which edits a controller's script. Each test drives a page through its list,
 * its code document and its buttons, then checks the engine, the script engine and the messages
 * shown. DialogAnswers replaces the static dialog hooks for the length of a test, so the export
 * chooser, the message boxes and the confirmations are answered by plain fields. DataEntryAnswers
 * answers the name prompts that the add buttons raise. Both fixtures destroy the page in TearDown,
 * before the dialog hooks are cleared.
 */
#include "AsOtherUser.h"
#include "CCodePageDialogs.h"
#include "CCommandLinePath.h"
#include "CConfirmation.h"
#include "CControllerSettings.h"
#include "CProfileSettings.h"
#include "CScriptEngine.h"
#include "CScriptThread.h"
#include "DataEntryAnswers.h"
#include "DemoShow.h"
#include "DesktopFileDialogs.h"
#include "EngineRig.h"
#include "PlaybackRig.h"
#include "TestHelpers.h"
#include "ValueTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The dialogs of both pages answered by the test: the export file and the messages shown.
struct DialogAnswers
{
    // The handlers capture this, so a DialogAnswers must outlive every page that can raise a
    // dialog. The fixtures keep it as a member and reset the page in TearDown, before the members
    // are destroyed.
    DialogAnswers()
    {
        CCodePageDialogs::setSaveChooser ([this] (const juce::String& title, const juce::File&, const juce::String& pattern)
        {
            // Title and file pattern are joined into one entry, so a test can check both with a
            // single string, such as "Export Profile *.json".
            chooserTitles.add (title + " " + pattern);
            // Returning the default, empty File stands for a cancelled chooser (see the second
            // half of AFailedExportIsReportedAndNothingElseChanges).
            return exportFile;
        });
        CCodePageDialogs::setMessageHandler ([this] (const juce::String& title, const juce::String& message)
        {
            // Each message becomes "title: message", which lets tests find the reason after the
            // first ": ".
            messages.add (title + ": " + message);
        });
        // The confirmation answer is read from confirm at the moment the question is asked, so a
        // test can flip it between two clicks.
        CConfirmation::setHandler ([this] (const juce::String&, const juce::String&) { return confirm; });
    }

    ~DialogAnswers()
    {
        // Empty handlers put the hooks back, so nothing captured from this object is called after
        // it is gone.
        CCodePageDialogs::setSaveChooser ({});
        CCodePageDialogs::setMessageHandler ({});
        CConfirmation::setHandler ({});
    }

    juce::File exportFile;
    juce::StringArray chooserTitles, messages;
    bool confirm = true;
};

// Replaces the whole document in one edit. The page's Save button reacts to this just as it does
// to typing (see the Save checks after each call).
void typeText (juce::CodeDocument& document, const juce::String& text)
{
    document.replaceAllContent (text);
}

class ProfileSettings : public ValueTestSupport::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The demo show must load with nothing reported, because the tests count on its three
        // profiles and the fixtures that use them.
        ASSERT_TRUE (DemoShow::load().isEmpty());
        folder = TestHelpers::makeTemporaryFolder ("profile-settings");
        page = std::make_unique<CProfileSettings>();
        page->setBounds (0, 0, 800, 600);
        // Handles the messages posted while the page was built and laid out, so the list and the
        // document are filled before a test reads them.
        TestHelpers::deliverPendingMessages();
    }

    void TearDown() override
    {
        // The page goes first, while the engine and the dialog hooks it may use still exist.
        page.reset();
        folder.deleteRecursively();
        EngineTest::TearDown();
    }

    CProfile& profile (int id) { return *engine->getProfile (id); }

    std::unique_ptr<CProfileSettings> page;
    DialogAnswers dialogs;
    DataEntryAnswers answers;
    juce::File folder;
};

TEST_F (ProfileSettings, ListsTheProfilesAndLoadsTheFirstOne)
{
    auto& list = page->getList();
    ASSERT_EQ (3, list.getNumItems());
    EXPECT_EQ ("1 - " + profile (1).getName(), list.getItemText (0));
    EXPECT_EQ (profile (1).getJSONText(), page->getDocument().getAllContent());
    EXPECT_FALSE (page->getSaveButton().isEnabled());
}

TEST_F (ProfileSettings, SaveAppliesTheEditToTheProfileAndMarksTheProject)
{
    auto& document = page->getDocument();
    // Swaps the model name inside the current JSON text, which leaves the rest of the profile as
    // it was.
    const auto edited = document.getAllContent().replace (profile (1).getModel(), "Dimmer Pro");
    typeText (document, edited);
    EXPECT_TRUE (page->getSaveButton().isEnabled());
    // Clearing the changed flag lets the check after Save prove that Save is what marked the
    // project.
    engine->setChanged (false);

    page->getSaveButton().triggerClick();
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (juce::String ("Dimmer Pro"), profile (1).getModel());
    EXPECT_FALSE (page->getSaveButton().isEnabled());
    EXPECT_TRUE (engine->isChanged());
    // The list entry reads "id - name" (see ListsTheProfilesAndLoadsTheFirstOne), so after the
    // save the entry has to end with the new model.
    EXPECT_TRUE (page->getList().getItemText (0).endsWith ("Dimmer Pro"));
    EXPECT_TRUE (dialogs.messages.isEmpty());

    // The next keystroke enables Save again.
    document.insertText (0, " ");
    EXPECT_TRUE (page->getSaveButton().isEnabled());
}

TEST_F (ProfileSettings, BrokenTextsAreRefusedWithTheirReasonAndTheProfileKept)
{
    const auto before = profile (1).getJSONText();
    const juce::String broken[] = {
        "{\"cookie\": \"tavlodmx-profile\", ",              // not JSON
        "{\"cookie\": \"something-else\", \"footprint\": 1}", // JSON, but not a profile
        juce::String::repeatedString ("[", 5000),           // nests far too deep for the parser
    };

    // For each broken text: exactly one message is shown, its reason after ": " is not empty, Save
    // stays enabled for another try, and profile 1 keeps its text.
    for (const auto& text : broken)
    {
        // Cleared each round, so the count of one belongs to this text alone.
        dialogs.messages.clear();
        typeText (page->getDocument(), text);
        page->getSaveButton().triggerClick();
        TestHelpers::deliverPendingMessages();
        // Streams the first 40 characters so a failure shows which text it was; the nested text
        // alone is 5000 characters long.
        ASSERT_EQ (1, dialogs.messages.size()) << text.substring (0, 40);
        EXPECT_GT (dialogs.messages[0].fromFirstOccurrenceOf (": ", false, false).length(), 0);
        EXPECT_TRUE (page->getSaveButton().isEnabled());
        EXPECT_EQ (before, profile (1).getJSONText());
    }
}

TEST_F (ProfileSettings, AFootprintChangeRunsThePatchCheckAgain)
{
    // The dimmers sit on consecutive channels: two channels each makes every one overlap the next.
    ASSERT_FALSE (engine->getFixture (2)->hasAddressConflict());
    auto value = ValueTestSupport::parse (profile (1).getJSONText());
    // Only the footprint changes; every other field of the profile is written back as it was
    // parsed.
    value.getDynamicObject()->setProperty ("footprint", 2);
    typeText (page->getDocument(), juce::JSON::toString (value));
    page->getSaveButton().triggerClick();
    TestHelpers::deliverPendingMessages();

    EXPECT_EQ (2, profile (1).getFootprint());
    // Saving the new footprint has to repatch the fixtures, not only store the number.
    EXPECT_TRUE (engine->getFixture (2)->hasAddressConflict());
}

TEST_F (ProfileSettings, ExportWritesExactlyTheEditorTextAndTheFileImportsAgain)
{
    dialogs.exportFile = folder.getChildFile ("dimmer.json");
    // The file is filled first, so the byte comparison below proves the export replaced the old
    // content instead of appending to it or leaving a tail.
    ASSERT_TRUE (dialogs.exportFile.replaceWithText ("old content that must go"));

    const auto text = page->getDocument().getAllContent().replace (profile (1).getModel(), juce::String::fromUTF8 ("Dimmer \xc3\xa9t\xc3\xa9"));
    typeText (page->getDocument(), text);
    // Clicks through buttonClicked directly; the export happens in the call, with no messages to
    // deliver afterwards.
    page->buttonClicked (&page->getExportButton());

    EXPECT_EQ (juce::StringArray ({ "Export Profile *.json" }), dialogs.chooserTitles);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (dialogs.exportFile.loadFileAsData (bytes));
    // Compared as std::string so the multi-byte model name is checked byte for byte, not as
    // decoded text.
    EXPECT_EQ (text.toStdString(), bytes.toString().toStdString());
    // Exactly one file in the folder means the export left nothing else behind, such as a
    // temporary file.
    EXPECT_EQ (1, folder.getNumberOfChildFiles (juce::File::findFiles)) << "no temporary file left behind";

    // Reading the export back as a new profile shows that the written text is a complete profile
    // the reader accepts.
    CProfile imported (dialogs.exportFile, engine->getNextProfileID());
    EXPECT_TRUE (imported.getReadError().isEmpty()) << imported.getReadError();
    EXPECT_EQ (juce::String::fromUTF8 ("Dimmer \xc3\xa9t\xc3\xa9"), imported.getModel());
}

TEST_F (ProfileSettings, AFailedExportIsReportedAndNothingElseChanges)
{
    // A folder where the file should be cannot be written over.
    dialogs.exportFile = folder.getChildFile ("taken");
    // A directory at the chosen path makes the write fail; afterwards the directory must still be
    // there.
    ASSERT_TRUE (dialogs.exportFile.createDirectory());
    page->buttonClicked (&page->getExportButton());
    ASSERT_EQ (1, dialogs.messages.size());
    EXPECT_TRUE (dialogs.messages[0].startsWith ("Export failed"));
    EXPECT_TRUE (dialogs.exportFile.isDirectory());

    // Cancelled chooser: nothing written, nothing said.
    dialogs.messages.clear();
    // An empty File is how DialogAnswers answers a cancelled chooser.
    dialogs.exportFile = juce::File();
    page->buttonClicked (&page->getExportButton());
    EXPECT_TRUE (dialogs.messages.isEmpty());
}

// Export on a desktop whose file dialog is zenity (JUCE's own chooser runs a stand-in): the text goes to the
// file of the name chosen, byte for byte, never to the one a trimmed name leads to; a name that is not UTF-8
// text is refused with its bytes shown, as the command line refuses it, and nothing is written.
TEST_F (ProfileSettings, ExportOnTheSystemDialogWritesTheNameChosenOrRefusesOneThatIsNotText)
{
    DesktopFileDialogs desktop (folder.getChildFile ("desktop"), DesktopFileDialogs::Tools::zenityAlone);
    // Holds the desktop dialogs in effect while this object lives, that is, for the whole test.
    const DesktopFileDialogs::InThisProcess onTheDesktop (desktop);
    ASSERT_TRUE (juce::FileChooser::isPlatformDialogAvailable());
    // Removes the chooser installed by DialogAnswers, so the export asks the desktop dialog
    // prepared above.
    CCodePageDialogs::setSaveChooser ({});
    // This is the file that a trimmed version of the first two names would lead to. Every row
    // checks that it still says "decoy".
    const auto decoy = folder.getChildFile ("dimmer.json");
    ASSERT_TRUE (decoy.replaceWithText ("decoy"));

    struct Row
    {
        const char* what;
        std::string name;
        bool written;
    };
    const Row rows[] = {
        { "a trailing blank", "dimmer.json ", true },
        { "a trailing tab", "dimmer.json\t", true },
        { "a Latin-1 letter", "caf\xe9.json", false },
        { "an overlong slash", "desktop\xc0\xafx.json", false },
    };
    const auto text = page->getDocument().getAllContent();
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // The path is built as raw bytes, so names that are not UTF-8 reach the dialog exactly as
        // written.
        const auto path = folder.getFullPathName().toStdString() + "/" + row.name;
        // Sets the path the desktop dialog will return for the next export.
        desktop.answer (path);
        dialogs.messages.clear();
        const auto before = folder.getNumberOfChildFiles (juce::File::findFiles);
        page->buttonClicked (&page->getExportButton());
        if (row.written)
        {
            EXPECT_TRUE (dialogs.messages.isEmpty()) << dialogs.messages.joinIntoString ("\n");
            // The written file is opened under the exact name, trailing blank or tab included, by
            // decoding the path bytes as UTF-8.
            EXPECT_EQ (text, juce::File (juce::String::fromUTF8 (path.data(), (int) path.size())).loadFileAsString());
        }
        else
        {
            // The message has to match what CCommandLinePath::notText reports for the same bytes.
            EXPECT_EQ (juce::StringArray ("Export failed: " + CCommandLinePath::notText (path).getErrorMessage()), dialogs.messages);
            EXPECT_EQ (before, folder.getNumberOfChildFiles (juce::File::findFiles)) << "nothing written";
            // The overlong-slash row must not be read as a slash leading into the desktop folder.
            EXPECT_FALSE (folder.getChildFile ("desktop/x.json").exists());
        }
        EXPECT_EQ (juce::String ("decoy"), decoy.loadFileAsString());
    }
}

TEST_F (ProfileSettings, PlusAddsAGenericProfileEvenForAModelNameWithQuotes)
{
    // A name with quotes and a backslash has to be escaped correctly when the new profile's JSON
    // is written, or the read error below would not be empty.
    answers.ok ("say \"hi\" \\ there");
    page->buttonClicked (&page->getAddButton());
    TestHelpers::deliverPendingMessages();

    const auto profiles = engine->getProfiles();
    auto* added = profiles.getLast().get();
    ASSERT_NE (nullptr, added);
    EXPECT_TRUE (added->getReadError().isEmpty()) << added->getReadError();
    EXPECT_EQ (juce::String ("say \"hi\" \\ there"), added->getModel());
    EXPECT_EQ (juce::String ("generic"), added->getBrand());
    EXPECT_EQ (4, page->getList().getNumItems());
    // The demo show's three profiles fill indexes 0 to 2, so the new one lands at index 3 and
    // becomes the selection.
    EXPECT_EQ (3, page->getList().getSelectedItemIndex());
    EXPECT_EQ (added->getJSONText(), page->getDocument().getAllContent());
    EXPECT_EQ (juce::String ("Create new fixture profile"), answers.prompts[0].message);
}

TEST_F (ProfileSettings, MinusRemovesTheChosenProfileAfterConfirmation)
{
    // A synchronous notification makes the page switch to profile 3 before the remove click.
    page->getList().setSelectedItemIndex (2, juce::sendNotificationSync);
    dialogs.confirm = false;
    page->buttonClicked (&page->getRemoveButton());
    // With the confirmation refused, profile 3 is still there.
    EXPECT_NE (nullptr, engine->getProfile (3).get());

    dialogs.confirm = true;
    page->buttonClicked (&page->getRemoveButton());
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (nullptr, engine->getProfile (3).get());
    EXPECT_EQ (2, page->getList().getNumItems());
    // The fixtures stay without a profile.
    ASSERT_NE (nullptr, engine->getFixture (DemoShow::firstHead).get());
    EXPECT_EQ (nullptr, engine->getFixture (DemoShow::firstHead)->getProfile().get());
}

class ControllerSettings : public PlaybackTest
{
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        // Deleting the singleton first means each test starts with a script engine that has no
        // controllers.
        CScriptEngine::deleteInstance();
        scripts = CScriptEngine::getInstance();
    }

    void TearDown() override
    {
        // The page is destroyed before the script engine it lists is deleted.
        page.reset();
        CScriptEngine::deleteInstance();
        PlaybackTest::TearDown();
    }

    // Kept out of SetUp so a test can add controllers first; the page lists the controllers that
    // exist when it is built.
    void makePage()
    {
        page = std::make_unique<CControllerSettings>();
        page->setBounds (0, 0, 800, 600);
        TestHelpers::deliverPendingMessages();
    }

    CScriptEngine* scripts = nullptr;
    std::unique_ptr<CControllerSettings> page;
    DialogAnswers dialogs;
    DataEntryAnswers answers;
};

TEST_F (ControllerSettings, PlusAddsAControllerWithTheDefaultCodeAndShowsIt)
{
    makePage();
    answers.ok ("controller");
    page->buttonClicked (&page->getAddButton());
    TestHelpers::deliverPendingMessages();
    ASSERT_EQ (1, scripts->getControllers().size());
    EXPECT_EQ (juce::String ("controller"), page->getList().getItemText (0));
    EXPECT_EQ (0, page->getList().getSelectedItemIndex());
    EXPECT_EQ (CController::getDefaultCode(), page->getDocument().getAllContent());
}

TEST_F (ControllerSettings, AnEditedScriptIsSavedAndDrivesAnExecuterToTheDMXBytes)
{
    // The list's only cue sets the dimmer to 0.8, with no fade in or out.
    addList (1, "{\"autoStart\": true, \"autoOff\": true, \"offTime\": 1, \"priority\": 50, \"htp\": true, \"dimmer\": 1, "
                "\"cues\": {\"65536\": {\"trigger\": 0, \"data\": {\"1\": {\"dimmer.dimmer\": {\"endValue\": 0.8, "
                "\"fadeInTime\": 0, \"fadeOutTime\": 0}}}}}}");
    engine->getExecuter (1, 1)->setCueList (1);
    ASSERT_TRUE (scripts->addController ("Surface", CController::getDefaultCode()).wasOk());
    makePage();
    // Clearing the flag lets the next checks show that a refused save leaves the project unchanged
    // and a good save changes it.
    engine->setChanged (false);

    // A syntax error is refused with the engine's reason; Save stays enabled and the old code is kept.
    typeText (page->getDocument(), "function midiNoteOn (ch, note, velocity) { dmx.pressExecButton (1, 1, 1); ");
    // The text above lacks its closing brace, so parsing fails.
    page->getSaveButton().triggerClick();
    TestHelpers::deliverPendingMessages();
    ASSERT_EQ (1, dialogs.messages.size());
    EXPECT_TRUE (dialogs.messages[0].startsWith ("Javascript parsing error: "));
    EXPECT_TRUE (page->getSaveButton().isEnabled());
    EXPECT_EQ (CController::getDefaultCode(), scripts->getController ("Surface")->getCode());
    EXPECT_FALSE (engine->isChanged());

    typeText (page->getDocument(), "function midiNoteOn (ch, note, velocity) { dmx.pressExecButton (1, 1, 1); }\n");
    page->getSaveButton().triggerClick();
    TestHelpers::deliverPendingMessages();
    EXPECT_FALSE (page->getSaveButton().isEnabled());
    EXPECT_TRUE (engine->isChanged());

    // A note-on, channel 1, note 60, velocity 127, calls midiNoteOn, which presses the button of
    // executer 1, 1 and starts the cue.
    scripts->getController ("Surface")->handleIncomingMidiMessage (nullptr, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127));
    TestHelpers::deliverPendingMessages();
    renderAt (0);
    // 0.8 of the full 255 is 204.
    EXPECT_EQ (204, dmx (1, dimmerChannel));
}

// Code that runs until its time is out, taken on the page's two roads (its Save, and the taking that Ctrl+S,
// the question about untaken text and the Exports do): the wait for the try does its chore (the console's
// safety keys; here Black Out itself) before the try ends and its box comes, and the box says that the code
// ran out of time. A script run outside a try (a controller's MIDI function) leaves the chore alone: its caller
// may be halfway through an edit of the show.
TEST_F (ControllerSettings, TheWaitForEndlessCodeDoesItsChoreBeforeTheTryEnds)
{
    struct Road
    {
        const char* name;
        std::function<void (CControllerSettings&)> take;
    };
    const Road roads[] {
        { "page Save", [] (CControllerSettings& p) { p.getSaveButton().triggerClick(); } },
        { "taking the text", [] (CControllerSettings& p) { EXPECT_FALSE (p.takeText()); } },
    };

    ASSERT_TRUE (scripts->addController ("Surface", CController::getDefaultCode()).wasOk());
    makePage();
    int chores = 0, blackOutsBeforeTheBox = 0;
    // The chore goes with the test, however it ends.
    struct ChoreSet
    {
        // The destructor clears the chore on every exit, an ASSERT return included, so later tests
        // never run it.
        ~ChoreSet() { CScriptThread::setWaitChore ({}); }
    } choreSet;
    // The chore blacks out at most once, and only while no message has been shown yet, so
    // blackOutsBeforeTheBox counts blackouts that came before the box.
    CScriptThread::setWaitChore ([&]
    {
        ++chores;
        if (dialogs.messages.isEmpty() && ! engine->isBlackout())
        {
            engine->toggleBlackout();
            ++blackOutsBeforeTheBox;
        }
    });

    // Code that only loops, and code that calls the console without pause (each call a job the wait runs).
    const char* const endlessCodes[] { "while (true) {}", "while (true) { dmx.isBlackOut(); }" };

    for (const auto& road : roads)
    {
        for (const juce::String endless : endlessCodes)
        {
            SCOPED_TRACE (road.name + juce::String (": ") + endless);
            dialogs.messages.clear();
            // Each combination starts with no message, no counted chores and blackout off.
            chores = blackOutsBeforeTheBox = 0;
            if (engine->isBlackout())
                engine->toggleBlackout();
            // The endless loop follows the default code, so evaluation of the script never ends on
            // its own.
            typeText (page->getDocument(), CController::getDefaultCode() + "\n" + endless);
            road.take (*page);
            TestHelpers::deliverPendingMessages();
            EXPECT_EQ (1, blackOutsBeforeTheBox);
            EXPECT_TRUE (engine->isBlackout());
            ASSERT_EQ (1, dialogs.messages.size());
            EXPECT_TRUE (dialogs.messages[0].startsWith ("Script ran out of time: The code ran out of time and was stopped at line "))
                << dialogs.messages[0];
            // The refused text stays on the page, so Save stays enabled and the document keeps the
            // loop.
            EXPECT_TRUE (page->getSaveButton().isEnabled()) << "the text is no longer the page's";
            EXPECT_TRUE (page->getDocument().getAllContent().endsWith (endless));
        }
    }

    // Outside a try: a MIDI function that runs until its time is out.
    ASSERT_TRUE (scripts->getController ("Surface")->setCode ("function midiNoteOn (ch, note, velocity) { while (true) {} }").wasOk());
    chores = 0;
    // The call stops once its time is out and leaves the reason as the controller's last error.
    scripts->getController ("Surface")->callFunction ("midiNoteOn", { 1, 60, 127 });
    EXPECT_TRUE (CScriptThread::ranOutOfTime (juce::Result::fail (scripts->getController ("Surface")->getLastError())));
    // No chore ran for a call made outside a try.
    EXPECT_EQ (0, chores);
}

TEST_F (ControllerSettings, MinusRemovesTheSelectedControllerAndExportWritesItsText)
{
    ASSERT_TRUE (scripts->addController ("First", "var midiInput = \"a\";").wasOk());
    ASSERT_TRUE (scripts->addController ("Second", "var midiInput = \"b\";").wasOk());
    makePage();

    auto folder = TestHelpers::makeTemporaryFolder ("controller-export");
    dialogs.exportFile = folder.getChildFile ("second.js");
    // Selects Second synchronously so both Export and the first Remove act on it.
    page->getList().setSelectedItemIndex (1, juce::sendNotificationSync);
    page->buttonClicked (&page->getExportButton());
    EXPECT_EQ (juce::StringArray ({ "Export Javascript *.js" }), dialogs.chooserTitles);
    EXPECT_EQ (juce::String ("var midiInput = \"b\";"), dialogs.exportFile.loadFileAsString());
    folder.deleteRecursively();

    engine->setChanged (false);
    page->buttonClicked (&page->getRemoveButton());
    TestHelpers::deliverPendingMessages();
    ASSERT_EQ (1, scripts->getControllers().size());
    EXPECT_EQ (juce::String ("First"), scripts->getControllers()[0]->getName());
    // Removing a controller marks the project as changed.
    EXPECT_TRUE (engine->isChanged());

    page->buttonClicked (&page->getRemoveButton());
    TestHelpers::deliverPendingMessages();
    EXPECT_TRUE (scripts->getControllers().isEmpty());
    EXPECT_EQ (0, page->getList().getNumItems());
}
} // namespace

// An export over a file its group shares keeps the group; the owner only root could keep is said, and the
// text is written all the same. Runs as root, which hands the file to root and the check to uid 65534.
TEST (CodePageExport, OverAFileOfAnotherOwnerSaysWhatItCouldNotKeep)
{
    // Without root the file's owner and group cannot be set beforehand, so the test is skipped.
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs as root only: only root may give the file to another user beforehand";
    const auto folder = AsOtherUser::makeFolder ("code-export-owner");
    const auto file = folder.getChildFile ("script.js");
    ASSERT_TRUE (file.replaceWithText ("old script"));
    // The first function runs as the other user and returns whether everything it expected held;
    // the second prepares the file before that.
    const auto outcome = AsOtherUser::run (folder, [&file]
    {
        juce::StringArray messages;
        CCodePageDialogs::setMessageHandler ([&messages] (const juce::String& title, const juce::String& message)
                                             { messages.add (title + ": " + message); });
        // The message handler is installed only around the write, so the string list it captures
        // is used only while it exists.
        const bool written = CCodePageDialogs::writeAtomically (file, "new script");
        CCodePageDialogs::setMessageHandler ({});
        // Passes when the new text is written, exactly one message says the owner changed, and
        // that message does not mention the group, since the group was kept.
        return written && file.loadFileAsString() == "new script" && messages.size() == 1
               && messages[0].startsWith ("TavloDMX: \"" + file.getFullPathName() + "\" was saved, but its owner is now ")
               && ! messages[0].contains ("its group");
    }, [&file]
    {
        // Hands the file to root with the group nobody, and 0664 lets that group write it.
        ASSERT_EQ (0, ::chown (file.getFullPathName().toRawUTF8(), 0, AsOtherUser::nobody));
        ASSERT_EQ (0, ::chmod (file.getFullPathName().toRawUTF8(), 0664));
    });
    folder.deleteRecursively();
    // The folder is removed first, so a skipped run leaves nothing behind.
    if (! outcome.ran)
        GTEST_SKIP() << outcome.whyNotRun;
    EXPECT_TRUE (outcome.held);
}
