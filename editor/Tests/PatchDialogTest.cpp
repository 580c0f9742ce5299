// The patch dialog: the checks on its numbers, consecutive ids and addresses with taken ids skipped,
// names, profile import through the guarded reader, and patched fixtures reaching the DMX bytes.
#include "CCommandLinePath.h"
#include "CPatchDialog.h"
#include "CSettings.h"
#include "DesktopFileDialogs.h"
#include "ViewShowRig.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
// Builds the text of a minimal profile with the given model and footprint and a single dimmer
// parameter on channel 1. Tests either hand it straight to CProfile or write it to a file for
// import. With footprint 0, the refusal test expects the reason to name "footprint".
juce::String profileText (const juce::String& model, int footprint)
{
    return "{\"cookie\": \"tavlodmx-profile\", \"version\": \"3.0\", \"brand\": \"Test\", \"model\": \"" + model
         + "\", \"footprint\": " + juce::String (footprint) + ", \"parameters\": [{\"type\": \"dimmer.dimmer\", \"channel\": 1}]}";
}

// Fixture for the dialog. Every text the dialog would show is collected into messages instead, so
// tests can compare exact texts and counts.
class PatchDialogTest : public ViewShowRig::ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // The handler captures this and is static on CPatchDialog, so TearDown must clear it.
        // Otherwise a dialog in a later test could reach a destroyed fixture through it.
        CPatchDialog::setMessageHandler ([this] (const juce::String& m) { messages.add (m); });
    }

    void TearDown() override
    {
        CPatchDialog::setMessageHandler ({});
        // The chooser is reset as well, because some tests replace it with one that returns a
        // fixed file.
        CPatchDialog::setProfileChooser ({});
        ViewTest::TearDown();
    }

    // Adds a profile built from profileText under the engine's next free profile id and returns
    // that id. Patch cases use the id to pick out their own fixtures.
    int addProfile (const juce::String& model, int footprint)
    {
        const int id = engine->getNextProfileID();
        engine->addProfile (new CProfile (profileText (model, footprint), id));
        return id;
    }

    // The patch fields of one fixture. Equality compares all five, so a wrong name or layer fails
    // a case just as a wrong address does.
    struct Patched
    {
        int id;
        int universe;
        int address;
        juce::String name;
        juce::String layer;
        bool operator== (const Patched& o) const
        {
            return id == o.id && universe == o.universe && address == o.address && name == o.name && layer == o.layer;
        }
    };

    // Lists one profile's fixtures in the order the engine gives them. The comparison with the
    // id-sorted expectation assumes getFixtures yields them in id order.
    std::vector<Patched> fixturesOf (int profileID)
    {
        std::vector<Patched> result;
        for (auto& f : engine->getFixtures())
            if (f->getProfileID() == profileID)
                result.push_back ({ f->getID(), f->getUniverse(), f->getAddress(), f->getName(), f->getLayer() });
        return result;
    }

    // Every text passed to the message handler since the last clear, in order.
    juce::StringArray messages;
};
} // namespace

TEST_F (PatchDialogTest, PatchesConsecutiveFixturesOrRefusesWithTheReason)
{
    // Each case holds the text typed into the editors and the ids of fixtures already present. It
    // also holds what patch() returns (the first id, or 0 on refusal), the fixtures expected
    // afterwards, and the single message, with "" for none.
    struct Case
    {
        const char* what;
        int footprint;
        std::vector<int> present;
        const char* id;
        const char* quantity;
        const char* universe;
        const char* address;
        const char* name;
        int result;
        std::vector<std::tuple<int, int, const char*>> made; // id, address, name
        const char* message;
    };
    // Worked addresses: footprint 16 from address 1 gives 1, 17 and 33. When id 11 is taken, its
    // block at 17 is skipped too, and fixture 11 keeps address 100. Eight channels from 497 end
    // exactly on 512 and are accepted. From 498, the second block would end on 513, so the patch
    // is refused for lack of space.
    const Case cases[] = {
        { "three spots", 16, {}, "10", "3", "2", "1", "Spot", 10, { { 10, 1, "Spot 1" }, { 11, 17, "Spot 2" }, { 12, 33, "Spot 3" } }, "" },
        { "a taken id is skipped with its block", 16, { 11 }, "10", "3", "2", "1", "Spot", 10, { { 10, 1, "Spot 1" }, { 12, 33, "Spot 3" } }, "" },
        { "one fixture has no number", 16, {}, "4", "1", "2", "20", "Par", 4, { { 4, 20, "Par" } }, "" },
        { "last channel", 1, {}, "1", "1", "2", "512", "D", 1, { { 1, 512, "D" } }, "" },
        { "block ending on 512", 8, {}, "1", "2", "2", "497", "W", 1, { { 1, 497, "W 1" }, { 2, 505, "W 2" } }, "" },
        { "address past 512", 1, {}, "1", "1", "2", "513", "D", 0, {}, "Invalid information." },
        { "block past 512", 8, {}, "1", "2", "2", "498", "W", 0, {}, "Not enough address space." },
        { "address 0", 1, {}, "1", "1", "2", "000", "D", 0, {}, "Invalid information." },
        { "empty universe", 1, {}, "1", "1", "", "1", "D", 0, {}, "Invalid information." },
        { "quantity 0", 1, {}, "1", "0", "2", "1", "D", 0, {}, "Invalid information." },
        { "id 0", 1, {}, "0", "1", "2", "1", "D", 0, {}, "Invalid information." },
        { "every id taken", 1, { 7, 8 }, "7", "2", "2", "1", "D", 0, { { 7, 100, "Old" }, { 8, 100, "Old" } }, "All these fixture IDs are taken." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from a fresh engine, so profiles and fixtures left by the previous case
        // can neither take ids nor appear in fixturesOf.
        CEngine::deleteInstance();
        engine = CEngine::getInstance();
        engine->stopTimer();
        const int profile = addProfile ("Model", c.footprint);
        for (int id : c.present)
        {
            // Fixtures already present sit on universe 2 at address 100, named Old, with no layer.
            // The expectation built below relies on exactly these values.
            auto* old = new CFixture (id, profile, 2, 100);
            old->setName ("Old");
            engine->addFixture (old);
        }
        // Cleared so that the isChanged check at the end of the case reflects this patch alone.
        engine->setChanged (false);
        messages.clear();

        CPatchDialog dialog;
        dialog.idEditor.setText (c.id);
        dialog.quantityEditor.setText (c.quantity);
        dialog.universeEditor.setText (c.universe);
        dialog.addressEditor.setText (c.address);
        dialog.nameEditor.setText (c.name);
        // Every case types the layer Truss, but only newly patched fixtures are expected to carry
        // it.
        dialog.layerEditor.setText ("Truss");
        EXPECT_EQ (dialog.patch(), c.result);

        std::vector<Patched> expected;
        for (const auto& [id, address, name] : c.made)
        {
            // A made entry whose id was already present is the old fixture left in place, so it
            // keeps its empty layer. Only the every-id-taken case has such entries.
            const bool old = std::find (c.present.begin(), c.present.end(), id) != c.present.end();
            expected.push_back ({ id, 2, address, name, old ? juce::String() : juce::String ("Truss") });
        }
        // Present fixtures missing from made are still expected, unchanged at address 100 and
        // named Old.
        for (int id : c.present)
            if (std::none_of (c.made.begin(), c.made.end(), [id] (const auto& m) { return std::get<0> (m) == id; }))
                expected.push_back ({ id, 2, 100, "Old", {} });
        std::sort (expected.begin(), expected.end(), [] (const Patched& a, const Patched& b) { return a.id < b.id; });
        EXPECT_TRUE (fixturesOf (profile) == expected);
        // A case with message "" expects no message at all, not one empty message.
        EXPECT_EQ (messages, juce::String (c.message).isEmpty() ? juce::StringArray() : juce::StringArray (c.message));
        // The show is marked changed exactly when patch() returned a first id.
        EXPECT_EQ (engine->isChanged(), c.result != 0);
    }
}

// With fixture 41 in the show, the id field proposes 42, and quantity starts at 1.
TEST_F (PatchDialogTest, FieldsStartFilledAndKeepToTheirCharacters)
{
    ViewShowRig::addWash (*engine, 41, "Wash");
    CPatchDialog dialog;
    EXPECT_EQ (dialog.idEditor.getText(), juce::String ("42"));
    EXPECT_EQ (dialog.quantityEditor.getText(), juce::String ("1"));
    EXPECT_EQ (dialog.getQuantity(), 1);

    dialog.universeEditor.setText ({});
    // Each insertion is filtered, not taken whole. Inserting 9 and then 0 leaves the universe
    // field empty, and inserting 78 keeps only 7.
    dialog.universeEditor.insertTextAtCaret ("9");
    dialog.universeEditor.insertTextAtCaret ("0");
    EXPECT_EQ (dialog.universeEditor.getText(), juce::String());
    dialog.universeEditor.insertTextAtCaret ("78");
    EXPECT_EQ (dialog.universeEditor.getText(), juce::String ("7"));
    dialog.addressEditor.setText ({});
    // The letter is dropped and the field holds at most three characters: "12a345" keeps "123".
    dialog.addressEditor.insertTextAtCaret ("12a345");
    EXPECT_EQ (dialog.addressEditor.getText(), juce::String ("123"));

    // Fixed layout numbers. A change to the dialog's layout will fail these.
    EXPECT_EQ (dialog.getWidth(), 500);
    EXPECT_EQ (dialog.idEditor.getBounds(), juce::Rectangle<int> (100, 60, 140, 28));
    EXPECT_EQ (dialog.patchButton.getBounds(), juce::Rectangle<int> (330, 355, 150, 25));
}

TEST_F (PatchDialogTest, TheNameFollowsEveryChoiceOfProfile)
{
    CPatchDialog dialog;
    // Pending messages are delivered first so that anything the dialog sets up asynchronously has
    // run before the checks.
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (dialog.profileBox.getNumItems(), 2);
    EXPECT_EQ (dialog.profileBox.getItemText (0), juce::String ("Acme: Wash"));
    EXPECT_EQ (dialog.nameEditor.getText(), juce::String ("Wash"));

    // Choosing another profile replaces the name with its model, even a name typed by hand.
    dialog.nameEditor.setText ("Mine");
    dialog.profileBox.setSelectedId (ViewShowRig::dimmerProfile, juce::sendNotificationAsync);
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (dialog.nameEditor.getText(), juce::String ("Dimmer"));
}

// A fresh engine has no profiles, so the profile box is empty, patch() refuses with "Invalid
// profile.", and no fixture is added.
TEST_F (PatchDialogTest, WithoutProfilesNothingIsPatched)
{
    CEngine::deleteInstance();
    engine = CEngine::getInstance();
    engine->stopTimer();
    CPatchDialog dialog;
    EXPECT_EQ (dialog.profileBox.getNumItems(), 0);
    EXPECT_EQ (dialog.patch(), 0);
    EXPECT_EQ (messages, juce::StringArray ("Invalid profile."));
    EXPECT_TRUE (engine->getFixtures().isEmpty());
}

TEST_F (PatchDialogTest, ImportsAProfileFileThroughBrowseAndRemembersItsFolder)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("patch-import");
    const auto file = folder.getChildFile ("spot.json");
    ASSERT_TRUE (file.replaceWithText (profileText ("Spot 575", 12)));
    // The chooser returns the file directly, so Browse goes straight to the import.
    CPatchDialog::setProfileChooser ([file] { return file; });

    CPatchDialog dialog;
    TestHelpers::deliverPendingMessages();
    dialog.browseButton.triggerClick();
    // The file is read off the message thread; the profile arrives through the message loop.
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return engine->getProfiles().size() == 3; }));
    // Delivered again after the profile arrives, so the dialog's selection and name update have
    // run before they are checked.
    TestHelpers::deliverPendingMessages();
    // No import is still in flight once the profile has been taken in.
    EXPECT_EQ (dialog.getPendingImports(), 0);
    auto imported = engine->getProfiles().getLast();
    EXPECT_EQ (imported->getModel(), juce::String ("Spot 575"));
    EXPECT_EQ (dialog.profileBox.getSelectedId(), imported->getID());
    EXPECT_EQ (dialog.nameEditor.getText(), juce::String ("Spot 575"));
    // The folder of the imported file is kept in the settings as profileFolder.
    EXPECT_EQ (CSettings::getInstance()->getValue ("profileFolder"), folder.getFullPathName());
    EXPECT_TRUE (messages.isEmpty());

    // A cancelled chooser changes nothing.
    CPatchDialog::setProfileChooser ([] { return juce::File(); });
    dialog.browseButton.triggerClick();
    TestHelpers::deliverPendingMessages();
    // The count stays at the rig's two profiles plus the one imported above.
    EXPECT_EQ (engine->getProfiles().size(), 3);
    folder.deleteRecursively();
}

TEST_F (PatchDialogTest, AnImportFinishesWhenTheDialogClosesWhileTheFileIsRead)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("patch-import-closed");
    struct Case
    {
        const char* what;
        juce::String text;
        bool added;
        const char* message;
    };
    // One case must add a profile and the other must report a failure. In both, the dialog no
    // longer exists when the result arrives.
    const Case cases[] = {
        { "a profile is added to the show", profileText ("Wash 300", 8), true, nullptr },
        { "a file that fails is reported", "{\"cookie\": ", false, "Unable to load this profile." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        messages.clear();
        const auto file = folder.getChildFile ("profile.json");
        ASSERT_TRUE (file.replaceWithText (c.text));
        // The profile count to wait for: unchanged for the failing file, one more for the good
        // one.
        const int profilesAfter = engine->getProfiles().size() + (c.added ? 1 : 0);
        {
            // The block ends the dialog's life right after importProfile starts the read, before
            // any message is pumped.
            CPatchDialog dialog;
            dialog.importProfile (file);
        }
        // The wait ends only when both the profile count and the message count match, so a stray
        // extra message cannot pass unnoticed.
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return engine->getProfiles().size() == profilesAfter
                                                                  && messages.size() == (c.message != nullptr ? 1 : 0); },
                                                     30000))
            << messages.joinIntoString ("\n");
        if (c.message != nullptr)
        {
            EXPECT_TRUE (messages[0].startsWith (c.message)) << messages[0];
        }
        else
        {
            EXPECT_EQ (engine->getProfiles().getLast()->getModel(), juce::String ("Wash 300"));
        }
    }
    // After both cases, the settings hold this folder, even though each dialog was gone before its
    // import finished.
    EXPECT_EQ (CSettings::getInstance()->getValue ("profileFolder"), folder.getFullPathName());
    folder.deleteRecursively();
}

TEST_F (PatchDialogTest, RefusesProfileFilesThatFailWithTheirReason)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("patch-bad-profile");
    // A known folder is stored first, so the final check shows that no refused file changes it.
    CSettings::getInstance()->setValue ("profileFolder", "/kept");

    struct Case
    {
        const char* what;
        juce::String text;
        juce::String reason;
    };
    // Where reason is "", the check on it passes for any text. Those cases then only require some
    // line below the headline.
    const Case cases[] = {
        { "not JSON", "{\"cookie\": ", "" },
        { "nested past the limit", juce::String::repeatedString ("[", 20000), "" },
        { "JSON of another kind", "{\"cookie\": \"tavlodmx\", \"footprint\": 4}", "cookie" },
        { "no channels", profileText ("Empty", 0), "footprint" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        messages.clear();
        const auto file = folder.getChildFile ("bad.json");
        ASSERT_TRUE (file.replaceWithText (c.text));
        CPatchDialog dialog;
        dialog.importProfile (file);
        // The wait ends when no import is pending, not when a message appears. The message count
        // is then checked to be exactly one.
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return dialog.getPendingImports() == 0; }));
        ASSERT_EQ (messages.size(), 1);
        EXPECT_TRUE (messages[0].startsWith ("Unable to load this profile."));
        // Every refusal says why below the headline; the profile reader names the key it refused.
        EXPECT_TRUE (messages[0].contains ("\n")) << messages[0];
        EXPECT_TRUE (messages[0].fromFirstOccurrenceOf ("\n", false, false).contains (c.reason)) << messages[0];
        // The profile count stays at the rig's two, so a refused file adds nothing.
        EXPECT_EQ (engine->getProfiles().size(), 2);
    }
    // A refused import leaves the remembered folder as it was.
    EXPECT_EQ (CSettings::getInstance()->getValue ("profileFolder"), juce::String ("/kept"));
    folder.deleteRecursively();
}

TEST_F (PatchDialogTest, ReturnPatchesAndTheFixturesReachTheDMXBytes)
{
    int calledWith = 0, quantity = 0;
    CPatchDialog dialog;
    // onPatched receives the first id and the number of fixtures patched.
    dialog.onPatched = [&] (int first, int count) { calledWith = first; quantity = count; };
    dialog.quantityEditor.setText ("2");
    dialog.universeEditor.setText ("3");
    dialog.addressEditor.setText ("101");
    TestHelpers::deliverPendingMessages();
    // Return in the address editor patches with the dialog's defaults: ids from 1 and the first
    // profile, on universe 3 from address 101.
    EXPECT_TRUE (ViewTestKit::pressKey (dialog.addressEditor, juce::KeyPress::returnKey));
    // The editor hands its Return on through the message loop.
    TestHelpers::deliverPendingMessages();
    EXPECT_EQ (calledWith, 1);
    EXPECT_EQ (quantity, 2);
    ASSERT_EQ (engine->getFixtures().size(), 2);

    programmer().select (1, false);
    programmer().select (2, false);
    programmer().setValue (1.0f, "dimmer.dimmer");
    programmer().setValue (0.2f, "color.blue");
    // The first profile's fixtures are six channels apart, at 101 and 107, with dimmer on their
    // first channel and blue on their fifth. Full dimmer gives 255, and 0.2 blue gives 0.2 × 255 =
    // 51. Channel 113, just past the second fixture, stays 0.
    render (0);
    EXPECT_EQ (ViewShowRig::dmxOf (*engine, 3, 101), 255);
    EXPECT_EQ (ViewShowRig::dmxOf (*engine, 3, 105), 51);
    EXPECT_EQ (ViewShowRig::dmxOf (*engine, 3, 107), 255);
    EXPECT_EQ (ViewShowRig::dmxOf (*engine, 3, 111), 51);
    EXPECT_EQ (ViewShowRig::dmxOf (*engine, 3, 113), 0);
}

// Browse on a desktop whose file dialog is zenity (JUCE's own chooser runs a stand-in): the profile chosen is
// the file of that name byte for byte, never one a trimmed name leads to, and a name that is not UTF-8 text
// is refused with its bytes shown, as the command line refuses it.
TEST_F (PatchDialogTest, TheSystemDialogsNameIsTakenByteForByteOrRefusedWhenNotText)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("patch-desktop");
    // The DesktopFileDialogs object holds the path that the desktop's file dialog answers with,
    // set per row by answer(). onTheDesktop puts it in place for this process while it lives.
    DesktopFileDialogs desktop (folder.getChildFile ("desktop"), DesktopFileDialogs::Tools::zenityAlone);
    const DesktopFileDialogs::InThisProcess onTheDesktop (desktop);
    ASSERT_TRUE (juce::FileChooser::isPlatformDialogAvailable());
    // spot.json is the decoy a trimmed name would lead to. Its model Decoy must never be the one
    // imported.
    ASSERT_TRUE (folder.getChildFile ("spot.json").replaceWithText (profileText ("Decoy", 4)));
    const auto profilesBefore = engine->getProfiles().size();

    struct Row
    {
        const char* what;
        std::string name;
        const char* model;  // the profile imported; none: refused
    };
    const Row rows[] = {
        { "a trailing blank", "spot.json ", "Chosen with a blank" },
        { "a trailing newline", "spot.json\n", "Chosen with a newline" },
        { "a Latin-1 letter", "caf\xe9.json", nullptr },
    };
    int imported = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto path = folder.getFullPathName().toStdString() + "/" + row.name;
        const auto text = profileText (row.model != nullptr ? row.model : "Not text", 8);
        // The file is written with fopen on the raw byte path, so its name reaches the file system
        // exactly as given. That includes the row whose name is not UTF-8 text.
        FILE* out = std::fopen (path.c_str(), "wb");
        ASSERT_NE (nullptr, out);
        std::fputs (text.toRawUTF8(), out);
        std::fclose (out);
        desktop.answer (path);
        messages.clear();

        CPatchDialog dialog;
        TestHelpers::deliverPendingMessages();
        dialog.browseButton.triggerClick();
        // imported counts the rows expected to add a profile, so each import is checked against
        // the count before it.
        if (row.model != nullptr)
        {
            ++imported;
            ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return engine->getProfiles().size() == profilesBefore + imported; }));
            TestHelpers::deliverPendingMessages();
            EXPECT_EQ (juce::String (row.model), engine->getProfiles().getLast()->getModel());
            EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n");
        }
        else
        {
            ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return ! messages.isEmpty(); }));
            // The refusal must be exactly the command line's not-text message for the same path,
            // and no profile may be added.
            EXPECT_EQ (juce::StringArray (CCommandLinePath::notText (path).getErrorMessage()), messages);
            EXPECT_EQ (profilesBefore + imported, engine->getProfiles().size());
        }
    }
    folder.deleteRecursively();
}

// Browse on a desktop whose file dialog is zenity or kdialog, whatever the console's locale (a UTF-8 one, C,
// none, a UTF-8 one that the machine does not have): a profile whose name has letters beyond ASCII is the one
// imported, never the profile that its name printed in ASCII leads to ("B?hne.json" beside "Bühne.json").
TEST_F (PatchDialogTest, AProfileNameBeyondASCIIIsTheFileChosenInEveryLocale)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("patch-locale");
    const std::pair<const char*, DesktopFileDialogs::Tools> desktops[] = {
        { "zenity", DesktopFileDialogs::Tools::zenityAlone },
        { "kdialog", DesktopFileDialogs::Tools::kdialogAlone },
    };
    // The decoy file sits under the name that the chosen file's name would take if printed in
    // ASCII.
    ASSERT_TRUE (folder.getChildFile ("B?hne.json").replaceWithText (profileText ("Decoy", 4)));
    const auto chosen = folder.getChildFile (juce::String::fromUTF8 ("B\xc3\xbchne.json"));
    int imported = 0;
    // Every console locale is tried with each tool. Each run writes a new model name into the
    // chosen file, so an import left over from an earlier run cannot pass.
    for (const auto& locale : DesktopFileDialogs::consoleLocales())
        for (const auto& [toolsWhat, tools] : desktops)
        {
            SCOPED_TRACE (std::string ("the console's locale ") + locale.what + "; " + toolsWhat);
            const auto model = juce::String ("Chosen ") + juce::String (++imported);
            ASSERT_TRUE (chosen.replaceWithText (profileText (model, 8)));
            // A separate desktop folder for each run, so startedRuns below counts only this run's
            // dialog.
            const auto desktopFolder = folder.getChildFile ("desktop " + juce::String (imported));
            DesktopFileDialogs desktop (desktopFolder, tools);
            const DesktopFileDialogs::InThisProcess onTheDesktop (desktop);
            ASSERT_TRUE (juce::FileChooser::isPlatformDialogAvailable());
            desktop.answer (chosen.getFullPathName().toStdString());
            const auto profilesBefore = engine->getProfiles().size();
            messages.clear();
            {
                // The locale holds only while the dialog is open and the import is pumped. The
                // closing brace restores it before the checks.
                const DesktopFileDialogs::InLocale inLocale (locale);
                CPatchDialog dialog;
                TestHelpers::deliverPendingMessages();
                dialog.browseButton.triggerClick();
                EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return engine->getProfiles().size() != profilesBefore
                                                                          || ! messages.isEmpty(); }));
                TestHelpers::deliverPendingMessages();
            }
            ASSERT_EQ (profilesBefore + 1, engine->getProfiles().size()) << messages.joinIntoString ("\n");
            EXPECT_EQ (model, engine->getProfiles().getLast()->getModel());
            EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n");
            // Exactly one dialog run was started, and it ran with the UTF-8 character set whatever
            // the console's locale was.
            ASSERT_EQ (1u, desktop.startedRuns().size());
            EXPECT_EQ (juce::String ("UTF-8"), desktop.startedRuns()[0].characterSet);
        }
    folder.deleteRecursively();
}
