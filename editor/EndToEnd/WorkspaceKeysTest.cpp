// The demo show opened from the command line shows its workspaces, and the view and page keys switch what the
// window shows, seen in the window's pixels: the workspace area above, the control area below.
#include "DemoConsoleTest.h"

#include <set>

namespace
{
// The share of the pixels of a band of the window (top and bottom as fractions of its height) that differ.
double changedShare (const juce::Image& a, const juce::Image& b, double top, double bottom)
{
    if (a.getBounds() != b.getBounds())
        return 1.0;
    const int y0 = juce::roundToInt (top * a.getHeight()), y1 = juce::roundToInt (bottom * a.getHeight());
    int changed = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < a.getWidth(); ++x, ++all)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            if (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue()) > 30)
                ++changed;
        }
    return all > 0 ? (double) changed / all : 0.0;
}

// Whether the window shows anything yet: a window grabbed before its first paint is one colour, and two such
// grabs agree as a settled window's do. The console's window has texts, faders and tabs in many colours.
bool isPainted (const juce::Image& image)
{
    if (! image.isValid())
        return false;
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight() && colours.size() < 8; y += 3)
        for (int x = 0; x < image.getWidth() && colours.size() < 8; x += 3)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return colours.size() >= 8;
}

// The workspace tabs and their panels, and the control tabs with the executer strip (the window's layout).
struct Band
{
    double top, bottom;
};
constexpr Band workspaceArea { 0.07, 0.72 }, controlArea { 0.76, 0.97 };

// "Changed" is a different page; "the same" allows for a blinking caret or a moving fader's few pixels.
constexpr double changed = 0.02, same = 0.002;
} // namespace

class WorkspaceKeys : public DemoConsoleTest
{
protected:
    // The window once it has been painted and stopped changing: two looks a moment apart that agree.
    juce::Image settled()
    {
        auto previous = x.grab (window);
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
        for (;;)
        {
            juce::Thread::sleep (100);
            auto now = x.grab (window);
            const bool agree = isPainted (now) && changedShare (now, previous, 0.0, 1.0) < same / 10;
            if (agree || juce::Time::getMillisecondCounter() > end)
                return now;
            previous = now;
        }
    }

    // Presses the keys and waits until the band has changed from `from`; the settled window, or an invalid
    // image when the band never changed.
    juce::Image pressUntilChanged (const juce::String& keys, const juce::Image& from, Band band)
    {
        if (! x.pressKeys (window, keys))
            return {};
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            if (changedShare (x.grab (window), from, band.top, band.bottom) > changed)
                return settled();
            juce::Thread::sleep (30);
        }
        return {};
    }

};

TEST_F (WorkspaceKeys, TheDemoShowsItsWorkspacesAndTheViewAndPageKeysSwitchThem)
{
    const auto show = settled();
    ASSERT_TRUE (show.isValid());

    // F2 shows the second workspace ("Executers"); F12 the settings page; F1 the first again.
    const auto executers = pressUntilChanged ("F2", show, workspaceArea);
    ASSERT_TRUE (executers.isValid()) << "F2 did not show the second workspace";
    EXPECT_LT (changedShare (executers, show, controlArea.top, controlArea.bottom), same);

    // The demo has two workspaces: F3 shows nothing (least of all the settings page). Alt+F2, pressed after
    // it, marks when the console has handled F3.
    const auto controls = pressUntilChanged ("F3 alt+F2", executers, controlArea);
    ASSERT_TRUE (controls.isValid()) << "Alt+F2 did not show the second control page";
    EXPECT_LT (changedShare (controls, executers, workspaceArea.top, workspaceArea.bottom), same) << "F3 changed the workspace";

    const auto settings = pressUntilChanged ("F12", controls, workspaceArea);
    ASSERT_TRUE (settings.isValid()) << "F12 did not show the settings page";
    EXPECT_GT (changedShare (settings, show, workspaceArea.top, workspaceArea.bottom), changed);

    const auto backToShow = pressUntilChanged ("F1", settings, workspaceArea);
    ASSERT_TRUE (backToShow.isValid()) << "F1 did not show the first workspace";
    EXPECT_LT (changedShare (backToShow, controls, controlArea.top, controlArea.bottom), same);

    // Alt+F1 brings the executer strip back, as it was at the start.
    const auto strip = pressUntilChanged ("alt+F1", backToShow, controlArea);
    ASSERT_TRUE (strip.isValid()) << "Alt+F1 did not show the executer strip";
    EXPECT_LT (changedShare (strip, show, 0.0, 1.0), same) << "the window does not look as at the start";

    // Page Up shows the strip's next page, Page Down the first again.
    const auto page2 = pressUntilChanged ("Page_Up", strip, controlArea);
    ASSERT_TRUE (page2.isValid()) << "Page Up did not page the executer strip";
    EXPECT_LT (changedShare (page2, strip, workspaceArea.top, workspaceArea.bottom), same);
    const auto page1 = pressUntilChanged ("Page_Down", page2, controlArea);
    ASSERT_TRUE (page1.isValid()) << "Page Down did not page the executer strip back";
    EXPECT_LT (changedShare (page1, show, 0.0, 1.0), same);
}
