// The console's menu bar as the operator opens it, with a click and the arrow keys: every menu of the command
// table appears with one row per command, each row with a key showing its key text at the right. The menus are
// painted by the console itself, so the rows are read from the pixels of the menu's window.
#include "CCommandTable.h"
#include "DemoConsoleTest.h"

#include <map>
#include <set>

namespace
{
// A menu as the command table makes it: its name and, per item in order, whether the command has a key.
struct TableMenu
{
    juce::String name;
    std::vector<bool> hasKey;
    std::vector<int> ids;
};

std::vector<TableMenu> menusOfTheCommandTable()
{
    juce::Array<juce::CommandID> ids;
    CCommandTable::getApplicationCommands (ids, true);
    std::vector<TableMenu> menus;
    for (const auto id : ids)
    {
        juce::ApplicationCommandInfo info (id);
        CCommandTable::describe (id, info);
        auto menu = std::find_if (menus.begin(), menus.end(), [&info] (auto& m) { return m.name == info.categoryName; });
        if (menu == menus.end())
            menu = menus.insert (menus.end(), TableMenu { info.categoryName, {}, {} });
        menu->hasKey.push_back (! info.defaultKeypresses.isEmpty());
        menu->ids.push_back (id);
    }
    return menus;
}

// Text is ink: anything far from the menu's background, which is its most common colour.
struct InkReader
{
    explicit InkReader (const juce::Image& i) : image (i)
    {
        std::map<juce::uint32, int> counts;
        for (int y = 0; y < image.getHeight(); y += 2)
            for (int x = 0; x < image.getWidth(); x += 2)
                ++counts[image.getPixelAt (x, y).getARGB()];
        background = juce::Colour (std::max_element (counts.begin(), counts.end(), [] (auto& a, auto& b)
                                                     { return a.second < b.second; })->first);
    }

    bool isInk (int x, int y) const
    {
        const auto c = image.getPixelAt (x, y);
        return std::abs (c.getRed() - background.getRed()) + std::abs (c.getGreen() - background.getGreen())
                   + std::abs (c.getBlue() - background.getBlue()) > 90;
    }

    // The first and last column with ink between the rows top and bottom (exclusive), inside the margin;
    // { -1, -1 } when there is none.
    std::pair<int, int> inkColumns (int top, int bottom, int margin) const
    {
        int first = -1, last = -1;
        for (int x = margin; x < image.getWidth() - margin; ++x)
            for (int y = top; y < bottom; ++y)
                if (isInk (x, y))
                {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return { first, last };
    }

    const juce::Image& image;
    juce::Colour background;
};

// A menu window as shown: where it is and what each of its rows holds.
struct ShownMenu
{
    XDisplayClient::WindowID id = 0;
    XDisplayClient::Geometry geometry;
    juce::Image image;
    juce::uint32 mappedAt = 0;
};

class MenuBar : public DemoConsoleTest
{
protected:
    // The menu window with a row per entry of `hasKey` that opens after `open` ran, once it is painted: a
    // window of the console titled "menu" that was not seen before.
    ShownMenu waitForNewMenu (const std::function<void()>& open, const std::vector<bool>& hasKey)
    {
        open();
        const auto menu = x.waitForWindow (console->getPID(), TestDeadline::hangMs, [this] (XDisplayClient::WindowID w)
                                           { return seenMenus.count (w) == 0 && x.getTitle (w) == "menu"; });
        if (menu == 0)
            return {};
        seenMenus.insert (menu);
        const auto mappedAt = juce::Time::getMillisecondCounter();
        // Painted once two looks a moment apart agree and every row shows its name, and its key text where
        // it has one: a busy console maps the window before it paints it, and may paint it in parts. One
        // never painted whole is handed over as last seen, for the checks to say what it lacks.
        juce::Image previous;
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            auto image = x.grab (menu);
            if (image.isValid() && previous.isValid() && sameImage (image, previous) && rowsPainted (image, hasKey))
                return { menu, x.getGeometry (menu), image, mappedAt };
            previous = image;
            juce::Thread::sleep (50);
        }
        if (previous.isValid())
            return { menu, x.getGeometry (menu), previous, mappedAt };
        return {};
    }

    // Rows are as high as the window divided by their number, less a thin frame: the middle half of each
    // row's share holds part of its texts, the name in the left third and a key text in the right quarter.
    static bool rowsPainted (const juce::Image& image, const std::vector<bool>& hasKey)
    {
        const InkReader ink (image);
        const int share = image.getHeight() / (int) hasKey.size();
        for (int row = 0; row < (int) hasKey.size(); ++row)
        {
            const auto [first, last] = ink.inkColumns (row * share + share / 4, row * share + share * 3 / 4, 3);
            if (first < 0 || first > image.getWidth() / 3 || (hasKey[(size_t) row] && last < image.getWidth() * 3 / 4))
                return false;
        }
        return true;
    }

    static bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    std::set<XDisplayClient::WindowID> seenMenus;
};

TEST_F (MenuBar, ListsEveryMenuAndItemOfTheCommandTableWithItsKeyText)
{
    const auto table = menusOfTheCommandTable();
    ASSERT_EQ (7u, table.size());

    // "File" with a click at the left end of the menu bar, then each next menu with the Right key.
    std::vector<ShownMenu> shown;
    shown.push_back (waitForNewMenu ([this] { x.click (window, 12, 10); }, table[0].hasKey));
    for (size_t i = 1; i < table.size() && shown.back().image.isValid(); ++i)
        shown.push_back (waitForNewMenu ([this] { x.pressKeys (window, "Right"); }, table[i].hasKey));
    ASSERT_EQ (table.size(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i)
        ASSERT_TRUE (shown[i].image.isValid()) << table[i].name << " did not open";
    x.pressKeys (window, "Escape");

    // Each menu opens under its own title, left to right.
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_GT (shown[i].geometry.x, shown[i - 1].geometry.x) << table[i].name;

    // Every row has the same height, so a menu's height is its frame plus its number of rows: the frame and
    // row height come from the shortest and the longest menu, and every menu must fit them.
    const auto shortest = std::min_element (table.begin(), table.end(), [] (auto& a, auto& b) { return a.hasKey.size() < b.hasKey.size(); });
    const auto longest = std::max_element (table.begin(), table.end(), [] (auto& a, auto& b) { return a.hasKey.size() < b.hasKey.size(); });
    const auto& low = shown[(size_t) (shortest - table.begin())].geometry;
    const auto& high = shown[(size_t) (longest - table.begin())].geometry;
    const int rowHeight = (high.height - low.height) / (int) (longest->hasKey.size() - shortest->hasKey.size());
    const int frame = low.height - rowHeight * (int) shortest->hasKey.size();
    ASSERT_GT (rowHeight, 10);
    ASSERT_GE (frame, 0);
    ASSERT_EQ (0, frame % 2);
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ (frame + rowHeight * (int) table[i].hasKey.size(), shown[i].geometry.height)
            << table[i].name << " does not show one row per command";

    // A key text ends at the right margin, the same in every menu; a row without a key ends with its name,
    // well before that.
    int keyEdge = -1;
    for (size_t i = 0; i < table.size(); ++i)
        for (size_t row = 0; row < table[i].hasKey.size(); ++row)
            if (table[i].hasKey[row])
            {
                const InkReader ink (shown[i].image);
                const int top = frame / 2 + (int) row * rowHeight;
                keyEdge = std::max (keyEdge, shown[i].geometry.width - ink.inkColumns (top, top + rowHeight, frame / 2 + 1).second);
            }
    ASSERT_GT (keyEdge, 0);
    for (size_t i = 0; i < table.size(); ++i)
    {
        const InkReader ink (shown[i].image);
        for (size_t row = 0; row < table[i].hasKey.size(); ++row)
        {
            const int top = frame / 2 + (int) row * rowHeight;
            const auto [first, last] = ink.inkColumns (top, top + rowHeight, frame / 2 + 1);
            const int width = shown[i].geometry.width;
            ASSERT_GE (first, 0) << table[i].name << " row " << row << " is empty";
            EXPECT_LT (first, width / 3) << table[i].name << " row " << row << ": no name at the left";
            if (table[i].hasKey[row])
                EXPECT_LE (width - last, keyEdge + 3) << table[i].name << " row " << row << ": no key text";
            else
                EXPECT_GT (width - last, keyEdge + 6) << table[i].name << " row " << row << ": a key text where the command has none";
        }
    }
}

TEST_F (MenuBar, AClickedItemPerformsItsCommandAndTheMenuShowsItsState)
{
    // "Black Out" from the "Executer" menu, all by clicks: the fourth title of the bar, then its row.
    const auto table = menusOfTheCommandTable();
    const auto executer = std::find_if (table.begin(), table.end(), [] (auto& m) { return m.name == "Executer"; });
    ASSERT_NE (executer, table.end());
    const auto blackOutRow = (int) (std::find (executer->ids.begin(), executer->ids.end(), (int) CCommandTable::blackOut)
                                    - executer->ids.begin());
    ASSERT_LT (blackOutRow, (int) executer->ids.size());

    // The titles are the bar's runs of ink, separated by wide gaps; the bar is as high as the first menu
    // window lies below the main window's top.
    const auto file = waitForNewMenu ([this] { x.click (window, 12, 10); }, table[0].hasKey);
    ASSERT_TRUE (file.image.isValid());
    x.pressKeys (window, "Escape");
    const int barHeight = file.geometry.y - x.getGeometry (window).y;
    ASSERT_GT (barHeight, 10);
    const auto bar = x.grab (window).getClippedImage ({ 0, 0, x.getGeometry (window).width, barHeight });
    const InkReader ink (bar);
    std::vector<std::pair<int, int>> titles;
    for (int column = 0; column < bar.getWidth(); ++column)
    {
        bool inked = false;
        for (int y = 3; y < barHeight - 3 && ! inked; ++y)
            inked = ink.isInk (column, y);
        if (! inked)
            continue;
        if (titles.empty() || column - titles.back().second > 8)
            titles.push_back ({ column, column });
        else
            titles.back().second = column;
    }
    ASSERT_EQ (table.size(), titles.size()) << "the menu bar does not show one title per menu";

    const auto title = titles[(size_t) (executer - table.begin())];
    const auto clickTitle = [this, title, barHeight] { x.click (window, (title.first + title.second) / 2, barHeight / 2); };
    auto menu = waitForNewMenu (clickTitle, executer->hasKey);
    ASSERT_TRUE (menu.image.isValid());
    const int rowHeight = (menu.geometry.height - 4) / (int) executer->hasKey.size();
    const auto rowTop = [rowHeight] (int row) { return 2 + row * rowHeight; };
    const auto nameStart = InkReader (menu.image).inkColumns (rowTop (0), rowTop (1), 3).first;

    // A click on the row once it shows the pointer over it, as a hand waits for the highlight.
    const int rowX = menu.geometry.x - x.getGeometry (window).x + 40;
    const int rowY = menu.geometry.y - x.getGeometry (window).y + rowTop (blackOutRow) + rowHeight / 2;
    ASSERT_TRUE (x.moveMouse (window, rowX, rowY));
    const auto highlighted = [&]
    {
        const auto now = x.grab (menu.id);
        return now.isValid() && now.getPixelAt (rowX - (menu.geometry.x - x.getGeometry (window).x), rowTop (blackOutRow) + 2)
                                    != menu.image.getPixelAt (40, rowTop (blackOutRow) + 2);
    };
    const auto highlightEnd = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
    while (! highlighted() && juce::Time::getMillisecondCounter() < highlightEnd)
        juce::Thread::sleep (20);
    ASSERT_TRUE (highlighted()) << "the row under the pointer is not highlighted";
    // A menu takes no click in its first quarter second (it would be the release of the click that opened it).
    while (juce::Time::getMillisecondCounter() < menu.mappedAt + 400)
        juce::Thread::sleep (20);
    ASSERT_TRUE (x.click (window, rowX, rowY));
    // The menu closes once it has taken the click; a click elsewhere before that would dismiss it instead.
    const auto closedEnd = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
    while (x.isMapped (menu.id) && juce::Time::getMillisecondCounter() < closedEnd)
        juce::Thread::sleep (20);
    ASSERT_FALSE (x.isMapped (menu.id)) << "the menu stayed open after the click on its item";

    // Opened again, the menu shows "Black Out" ticked: ink left of where the names start. The command runs
    // once the menu has closed, so the menu is looked at again until it shows the tick, as an operator would.
    const auto isTicked = [&] (const ShownMenu& shown)
    {
        const InkReader ink (shown.image);
        return ink.inkColumns (rowTop (blackOutRow), rowTop (blackOutRow + 1), 3).first < nameStart - 4;
    };
    bool ticked = false;
    const auto tickEnd = juce::Time::getMillisecondCounter() + (juce::uint32) TestDeadline::hangMs;
    while (! ticked && juce::Time::getMillisecondCounter() < tickEnd)
    {
        menu = waitForNewMenu (clickTitle, executer->hasKey);
        ASSERT_TRUE (menu.image.isValid());
        ASSERT_TRUE (x.pressKeys (window, "Escape"));
        ASSERT_TRUE (x.waitUntilUnmapped (menu.id, TestDeadline::hangMs)) << "Escape did not close the menu";
        ticked = isTicked (menu);
    }
    EXPECT_TRUE (ticked) << "Black Out is not ticked after its click";
    EXPECT_GE (InkReader (menu.image).inkColumns (rowTop (0), rowTop (1), 3).first, nameStart - 1) << "Go is ticked";
}
} // namespace
