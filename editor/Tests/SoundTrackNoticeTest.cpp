// The notice of sound tracks not found beside the show, headless: what it says of each lookup, and how it
// lays out long paths and many tracks within the width it is given.
#include "CSoundTrackNotice.h"

#include <gtest/gtest.h>

using juce::String;
using Lookup = CProjectPaths::Lookup;

namespace
{
// Builds one lookup as CProjectPaths would report it; an empty path argument leaves that field a
// default juce::File, which the cases without a show folder, a setting or a file rely on.
Lookup lookup (const String& text, Lookup::Outcome outcome, const String& file, const String& showFolder,
               const String& settingFolder)
{
    Lookup l;
    l.storedText = text;
    l.outcome = outcome;
    l.file = file.isEmpty() ? juce::File() : juce::File (file);
    l.showFolder = showFolder.isEmpty() ? juce::File() : juce::File (showFolder);
    l.settingFolder = settingFolder.isEmpty() ? juce::File() : juce::File (settingFolder);
    return l;
}
} // namespace

TEST (SoundTrackNotice, SaysOfEachTrackNotFoundBesideTheShowWhereItWasLookedFor)
{
    // One lookup and the single line the notice should say of it.
    struct Case
    {
        const char* what;
        Lookup lookup;
        const char* expected; // empty: nothing is said
    };
    // Found tracks, whether beside the show or by a full path, produce no text; every other
    // outcome names the stored text and each folder that was searched.
    const Case cases[] = {
        { "found beside the show", lookup ("a.wav", Lookup::Outcome::found, "/s/a.wav", "/s", ""), "" },
        { "found by its full path", lookup ("/m/a.wav", Lookup::Outcome::found, "/m/a.wav", "", ""), "" },
        { "found only through the setting",
          lookup ("../music/a.wav", Lookup::Outcome::foundThroughSetting, "/lib/music/a.wav", "/shows/x", "/lib/sets"),
          "Sound track \"../music/a.wav\" found only through the \"projectFolder\" setting: /lib/music/a.wav. "
          "Not in /shows/x (the show's folder)." },
        { "not found beside the show nor through the setting",
          lookup ("a.wav", Lookup::Outcome::notFound, "/shows/x/a.wav", "/shows/x", "/lib/sets"),
          "Sound track \"a.wav\" not found. Looked in /shows/x (the show's folder) and /lib/sets (the "
          "\"projectFolder\" setting)." },
        { "not found beside the show, no setting",
          lookup ("audio/a.wav", Lookup::Outcome::notFound, "/shows/x/audio/a.wav", "/shows/x", ""),
          "Sound track \"audio/a.wav\" not found. Looked in /shows/x (the show's folder)." },
        { "a show without a file, not found through the setting",
          lookup ("a.wav", Lookup::Outcome::notFound, "/lib/sets/a.wav", "", "/lib/sets"),
          "Sound track \"a.wav\" not found. Looked in /lib/sets (the \"projectFolder\" setting)." },
        { "a full path not found", lookup ("/m/a.wav", Lookup::Outcome::notFound, "/m/a.wav", "", ""),
          "Sound track \"/m/a.wav\" not found. Looked in /m." },
        { "nowhere to look", lookup ("a.wav", Lookup::Outcome::notFound, "", "", ""),
          "Sound track \"a.wav\" not found: the show has no folder to look in." },
    };
    // Each case is checked twice: the static describe gives the lines, and a notice given the same
    // lookup must show exactly that text.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto lines = CSoundTrackNotice::describe ({ c.lookup });
        // An empty expectation means describe returns no lines at all; otherwise it returns one
        // line holding the whole message.
        EXPECT_EQ (String (c.expected).isEmpty() ? juce::StringArray() : juce::StringArray (c.expected), lines);

        CSoundTrackNotice notice;
        notice.showFor ({ c.lookup });
        // The notice is visible only when it has something to say.
        EXPECT_EQ (String (c.expected).isNotEmpty(), notice.isVisible());
        EXPECT_EQ (String (c.expected), notice.getText());
    }
}

TEST (SoundTrackNotice, LiesAtTheFootOfItsAreaWithLongPathsShortenedInTheMiddleAndManyTracksCounted)
{
    const juce::Rectangle<int> area (0, 0, 700, 500);
    // The width check below measures each drawn word in this font.
    const auto font = juce::Font (15.0f);
    // "/media" followed by twelve long segments, far wider than one 700-pixel line, so the path
    // must be shortened to fit.
    String longFolder ("/media");
    for (int i = 0; i < 12; ++i)
        longFolder << "/a-folder-with-a-long-name-" << i;

    CSoundTrackNotice notice;
    notice.placeAtBottomOf (area);
    notice.showFor ({ lookup ("a.wav", Lookup::Outcome::notFound, longFolder + "/a.wav", longFolder, "") });
    // Placed at the foot of the area, the notice spans its full width and its bottom edge meets
    // the area's bottom.
    EXPECT_EQ (area.getBottom(), notice.getBottom());
    EXPECT_EQ (area.getWidth(), notice.getWidth());
    // Kept so the ten-track notice can be shown to be taller.
    const int oneTrackHeight = notice.getHeight();

    // Every word of the text as drawn fits within a line; the long path keeps its start and its end.
    const auto shown = notice.getTextAsShown();
    // The room left for text: 700 minus the close button's width minus a 28-pixel margin.
    const int lineWidth = area.getWidth() - notice.getCloseButton().getWidth() - 28;
    for (const auto& word : juce::StringArray::fromTokens (shown, " \n", {}))
        EXPECT_LE (font.getStringWidthFloat (word), (float) lineWidth) << word;
    // Shortening keeps the path's start and its last segment, which is followed by the folder's
    // label.
    EXPECT_TRUE (shown.contains ("/media/a-folder")) << shown;
    EXPECT_TRUE (shown.contains ("name-11 (the show's folder)")) << shown;

    // Ten tracks: the first three, then how many more; the tooltip holds every one.
    juce::Array<Lookup> many;
    // Ten missing tracks, all looked for in the same show folder.
    for (int i = 0; i < 10; ++i)
        many.add (lookup ("track-" + String (i) + ".wav", Lookup::Outcome::notFound, "/s/t.wav", "/s", ""));
    notice.showFor (many);
    const auto lines = juce::StringArray::fromLines (notice.getTextAsShown());
    // Three track lines and one line counting the rest: 10 - 3 = 7 more.
    ASSERT_EQ (4, lines.size());
    EXPECT_TRUE (lines[2].contains ("track-2.wav"));
    EXPECT_TRUE (lines[3].contains ("7 more")) << lines[3];
    EXPECT_EQ (10, juce::StringArray::fromLines (notice.getTooltip()).size());
    EXPECT_GT (notice.getHeight(), oneTrackHeight);
    // The taller notice grows upward, so it still sits at the foot of the area.
    EXPECT_EQ (area.getBottom(), notice.getBottom());

    // A file naming a track by a text of any length: drawn within the notice's rows, at once.
    const String endless = String::repeatedString ("a-very-long-folder-name/", 20000) + "a.wav";
    notice.showFor ({ lookup (endless, Lookup::Outcome::notFound, "/s" + endless, "/s", "") });
    // The shown text stays under 2,100 characters, and the notice's height stays within half of
    // the 500-pixel area, 250 pixels.
    EXPECT_LT (notice.getTextAsShown().length(), 2100);
    EXPECT_LE (notice.getHeight(), area.getHeight() / 2);
    // Painting into an image checks that drawing such a text completes.
    juce::Image image (juce::Image::ARGB, notice.getWidth(), notice.getHeight(), true);
    juce::Graphics g (image);
    notice.paintEntireComponent (g, false);

    // Nothing to say: hidden.
    notice.showFor ({ lookup ("a.wav", Lookup::Outcome::found, "/s/a.wav", "/s", "") });
    EXPECT_FALSE (notice.isVisible());
}
