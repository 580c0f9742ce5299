/*
 * Shows the fixtures of the chosen layer, or every fixture, as table rows whose eight category
 * columns list each parameter's live value, coloured by the source of its top change. refresh
 * fetches the fixtures, sorts them by the header's sort column and forgets what the cells showed.
 * Change messages from the programmer drive the rest: fixture changes rebuild the rows, selection
 * changes repaint and scroll, and output changes pass through a throttle and a one-shot timer to
 * repaintForOutput. That method compares each visible category cell's text and colours with what
 * it last showed, kept in shownCells by fixture id, and repaints only the cells that differ.
 */
#include "CFixtureView.h"

#include "CEngine.h"
#include "CFixture.h"
#include "CParameter.h"
#include "CParameterValue.h"
#include "CProfile.h"
#include "FixtureColumns.h"
#include "ThemeColours.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace
{
constexpr int numCategories = 8;

// The parameter types of each category in the fixed type order, read once: cells are painted often.
const juce::StringArray& typesOfCategory (int category)
{
    // Nine lists, for categories 0 to 8, are built on first use. Any category outside that range
    // is clamped to the nearest list, so a negative category reads list 0.
    static const auto lists = []
    {
        std::vector<juce::StringArray> all;
        for (int c = 0; c <= numCategories; ++c)
            all.push_back (CParameter::getTypesForCategory (c));
        return all;
    }();
    return lists[(size_t) juce::jlimit (0, numCategories, category)];
}

std::unordered_set<int> selectedIDs (CEngine& engine)
{
    std::unordered_set<int> ids;
    for (int id : engine.getProgrammer().getSelectedFixtureIDs())
        ids.insert (id);
    return ids;
}
} // namespace

CFixtureView::CFixtureView() : engine (CEngine::getInstance())
{
    setName ("Fixture List");
    engine->getProgrammer().addListener (this);

    table.setModel (this);
    table.setRowHeight (rowHeight);
    auto& header = table.getHeader();
    const int sortable = juce::TableHeaderComponent::defaultFlags;
    // The category columns use the category numbers 1 to 8 as their ids and cannot be sorted,
    // since sortRows has no key for them.
    const int fixed = juce::TableHeaderComponent::defaultFlags & ~juce::TableHeaderComponent::sortable;
    header.addColumn (FixtureColumns::select, FixtureColumns::columnID (FixtureColumns::select), 50, 30, -1, sortable);
    header.addColumn (FixtureColumns::id, FixtureColumns::columnID (FixtureColumns::id), 50, 30, -1, sortable);
    header.addColumn (FixtureColumns::name, FixtureColumns::columnID (FixtureColumns::name), 150, 30, -1, sortable);
    header.addColumn (FixtureColumns::type, FixtureColumns::columnID (FixtureColumns::type), 100, 30, -1, sortable);
    for (int category = 1; category <= numCategories; ++category)
        header.addColumn (CParameter::getCategoryName (category), category, 150, 30, -1, fixed);
    addAndMakeVisible (table);

    setOption (0);
}

CFixtureView::~CFixtureView()
{
    // The timer is stopped first, so no catch-up repaint is left waiting on a view that is being
    // torn down.
    stopTimer();
    engine->getProgrammer().removeListener (this);
    table.setModel (nullptr);
}

void CFixtureView::saveState (juce::DynamicObject* panel)
{
    if (panel != nullptr)
        panel->setProperty ("header", table.getHeader().toString());
}

bool CFixtureView::loadState (juce::var panel)
{
    table.getHeader().restoreFromString (panel["header"].toString());
    return true;
}

juce::StringArray CFixtureView::getOptions() { return engine->getLayerNames(); }

void CFixtureView::refresh()
{
    juce::String layer;
    // Option 0, and any index past the layer names, leaves the layer name empty for getFixtures.
    if (option > 0)
    {
        const auto options = getOptions();
        if (option < options.size())
            layer = options[option];
    }

    fixtures = engine->getFixtures (layer);
    sortRows();
    // Rows may now hold other fixtures, so the remembered cell texts are dropped and the next
    // output repaint compares every visible cell afresh.
    shownCells.clear();
    table.updateContent();
    table.repaint();
}

void CFixtureView::sortRows()
{
    auto& header = table.getHeader();
    const int column = header.getSortColumnId();
    // Sort column id 0 means there is no sort column, so rows keep the order the engine returned.
    if (column == 0)
        return;

    // Each row's sort key is read once, so that sorting thousands of fixtures costs n log n comparisons of
    // plain numbers or names, not n log n look-ups in the model.
    struct Row
    {
        juce::WeakReference<CFixture> fixture;
        int number = 0;
        juce::String text;
    };
    const bool byName = column == FixtureColumns::columnID (FixtureColumns::name);
    const bool bySelection = column == FixtureColumns::columnID (FixtureColumns::select);
    const bool byType = column == FixtureColumns::columnID (FixtureColumns::type);
    const bool byID = column == FixtureColumns::columnID (FixtureColumns::id);
    // Category columns are unsortable, so any other id also leaves the engine's order as it is.
    if (! (byName || bySelection || byType || byID))
        return;

    const auto selected = bySelection ? selectedIDs (*engine) : std::unordered_set<int>();
    std::vector<Row> rows;
    rows.reserve ((size_t) fixtures.size());
    for (const auto& ref : fixtures)
    {
        Row row { ref, 0, {} };
        // A fixture that has gone keeps the zero key and the empty name, and it stays in the list.
        if (auto* f = ref.get())
        {
            if (byName)
                row.text = f->getName();
            else if (bySelection)
                row.number = selected.count (f->getID()) > 0 ? 1 : 0;
            else if (byType)
                row.number = f->getProfileID();
            else
                row.number = f->getID();
        }
        rows.push_back (std::move (row));
    }

    const bool forwards = header.isSortedForwards();
    // stable_sort keeps rows with equal keys, such as all the unselected ones, in the engine's
    // order. The three-way result keeps both directions strict: for numbers 3 and 5 the result is
    // -1, so forwards puts 3 first and backwards puts 5 first, while equal keys give false either
    // way.
    std::stable_sort (rows.begin(), rows.end(), [byName, forwards] (const Row& a, const Row& b)
    {
        const int result = byName ? a.text.compare (b.text) : (a.number > b.number) - (a.number < b.number);
        return forwards ? result < 0 : result > 0;
    });

    fixtures.clearQuick();
    for (auto& row : rows)
        fixtures.add (row.fixture);
}

void CFixtureView::changeMessage (CChangeBroadcaster*, const juce::String message)
{
    if (message == "fixture")
    {
        if (delegate != nullptr)
            delegate->optionsChanged();
        setOption (option);
    }
    else if (message == "dmxOutput")
    {
        // A change more than 500 ms after the last repaint is shown at once, and any change arms a
        // 100 ms catch-up if none is waiting. A running timer is not restarted, so a steady stream
        // of changes still repaints about every 100 ms instead of being postponed. With the last
        // repaint at 0, a change at 1000 repaints and arms the timer; a change at 1050 only waits
        // for the catch-up at 1100.
        if (clock() - lastRepaint > outputRepaintIntervalMs)
            repaintForOutput();
        if (! isTimerRunning())
            startTimer (catchUpMs);
    }
    else if (message == "selection")
    {
        table.repaint();
        scrollToFirstSelected();
    }
}

void CFixtureView::timerCallback()
{
    // Stopping first makes the timer one-shot; the next output change arms it again.
    stopTimer();
    repaintForOutput();
}

void CFixtureView::repaintForOutput()
{
    // The time is stamped before the viewport check, so a view without a viewport still counts as
    // repainted.
    lastRepaint = clock();
    ++outputRepaints;

    auto* viewport = table.getViewport();
    if (viewport == nullptr)
        return;
    // The rows in view follow from the scroll offset. With rows 28 high, a view at y 280 that is
    // 560 high covers rows 10 to 30. The last row is clamped to the list, which gives -1 and no
    // loop when the list is empty.
    const int firstRow = viewport->getViewPositionY() / table.getRowHeight();
    const int lastRow = juce::jmin (fixtures.size() - 1,
                                    (viewport->getViewPositionY() + viewport->getViewHeight()) / table.getRowHeight());
    auto& header = table.getHeader();
    for (int row = firstRow; row <= lastRow; ++row)
    {
        auto* f = getFixtureAt (row);
        if (f == nullptr)
            continue;
        // operator[] creates an entry for a fixture seen for the first time. It is filled with
        // eight empty texts, so every non-empty cell of that fixture counts as changed and is
        // painted.
        auto& shown = shownCells[f->getID()];
        if (shown.size() != numCategories)
        {
            shown.clearQuick();
            for (int category = 1; category <= numCategories; ++category)
                shown.add ({});
        }
        for (int category = 1; category <= numCategories; ++category)
        {
            // Hidden columns are skipped, and their remembered text stays as it was.
            if (! header.isColumnVisible (category))
                continue;
            auto text = describeCategoryCell (*f, category);
            if (text == shown[category - 1])
                continue;
            shown.set (category - 1, std::move (text));
            // Only this cell's rectangle is repainted, not the whole row or the table.
            table.repaint (table.getCellPosition (category, row, true));
        }
    }
}

juce::String CFixtureView::describeCategoryCell (const CFixture& fixture, int category) const
{
    const auto text = getCategoryText (fixture, category);
    juce::String description (text.getText());
    for (int i = 0; i < text.getNumAttributes(); ++i)
        description << '\x1f' << juce::String::toHexString ((int) text.getAttribute (i).colour.getARGB());
    return description;
}

void CFixtureView::scrollToFirstSelected()
{
    const auto selected = selectedIDs (*engine);
    if (selected.empty())
        return;
    // The search follows the current sort order, so the view scrolls to the topmost selected row.
    for (int row = 0; row < fixtures.size(); ++row)
        if (auto* f = fixtures.getReference (row).get())
            if (selected.count (f->getID()) > 0)
            {
                table.scrollToEnsureRowIsOnscreen (row);
                return;
            }
}

void CFixtureView::resized() { table.setBounds (getLocalBounds()); }

int CFixtureView::getNumRows() { return fixtures.size(); }

CFixture* CFixtureView::getFixtureAt (int row) const
{
    return juce::isPositiveAndBelow (row, fixtures.size()) ? fixtures.getReference (row).get() : nullptr;
}

void CFixtureView::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool)
{
    // Each row gets a one-pixel bottom line. The highlight follows the programmer's selection, not
    // the table's own row selection, whose flag is ignored.
    g.setColour (table.getHeader().findColour (juce::TableHeaderComponent::outlineColourId));
    g.fillRect (0, height - 1, width, 1);

    if (auto* f = getFixtureAt (row))
        if (engine->getProgrammer().isSelected (f->getID()))
        {
            g.setColour (getTableSelectionColour());
            g.fillRect (0, 0, width, height - 1);
        }
}

juce::Colour CFixtureView::getSourceColour (const juce::String& sourceType)
{
    // The programmer and presets share one colour. Any other source type, including an empty one,
    // gets the default value colour.
    if (sourceType == "programmer" || sourceType == "preset")
        return getAlertColour();
    if (sourceType == "cue")
        return getCueColour();
    if (sourceType == "effect")
        return getEffectColour();
    return getDefaultValueColour();
}

juce::AttributedString CFixtureView::getCategoryText (const CFixture& fixture, int category) const
{
    juce::AttributedString text;
    text.setJustification (juce::Justification::centredLeft);
    text.setWordWrap (juce::AttributedString::none);
    const juce::Font font (16.0f);

    bool first = true;
    for (const auto& type : typesOfCategory (category))
    {
        auto value = fixture.getParameterValue (type);
        auto* v = value.get();
        // Parameter types the fixture lacks are skipped, so the separator goes only between values
        // it has.
        if (v == nullptr)
            continue;

        if (! first)
            text.append (" | ", font, getSecondaryTextColour());
        first = false;

        auto entry = v->getDisplayText();
        // Without display text, the raw value is shown times 100 with one decimal, so 0.5 becomes
        // "50.0".
        if (entry.isEmpty())
            entry = juce::String (v->getValue() * 100.0f, 1);
        text.append (entry, font, getSourceColour (v->getSourceType()));
    }
    return text;
}

void CFixtureView::paintCell (juce::Graphics& g, int row, int columnID, int width, int height, bool)
{
    auto* f = getFixtureAt (row);
    // Nothing is drawn for a fixture that has gone or that has no profile, not even its id or
    // name.
    if (f == nullptr)
        return;
    auto profile = f->getProfile();
    if (profile == nullptr)
        return;

    g.setColour (getTextColour());
    g.setFont (16.0f);
    const juce::Rectangle<int> textArea (5, 0, width - 10, height);

    if (columnID == FixtureColumns::columnID (FixtureColumns::select))
    {
        if (engine->getProgrammer().isSelected (f->getID()))
            g.drawText ("X", 0, 0, width, height, juce::Justification::centred);
    }
    else if (columnID == FixtureColumns::columnID (FixtureColumns::id))
        g.drawText (juce::String (f->getID()), textArea, juce::Justification::centredLeft, true);
    else if (columnID == FixtureColumns::columnID (FixtureColumns::name))
        g.drawText (f->getName(), textArea, juce::Justification::centredLeft, true);
    else if (columnID == FixtureColumns::columnID (FixtureColumns::type))
        g.drawText (profile->getModel(), textArea, juce::Justification::centredLeft, true);
    else if (columnID >= 1 && columnID <= numCategories)
        getCategoryText (*f, columnID).draw (g, textArea.toFloat());
}

void CFixtureView::cellClicked (int row, int, const juce::MouseEvent&)
{
    auto* f = getFixtureAt (row);
    if (f == nullptr)
        return;

    auto& programmer = engine->getProgrammer();
    // A click in any column toggles the fixture in the programmer. The table repaints at once so
    // the selection column and the row colour follow.
    if (programmer.isSelected (f->getID()))
        programmer.deselect (f->getID(), true, this);
    else
        programmer.select (f->getID(), true, this);
    table.repaint();
}

int CFixtureView::getColumnAutoSizeWidth (int columnID)
{
    // Ids up to the category count keep 150. Name and type take their widest text at 15 points,
    // rounded up and at least 50; any other column gets that 50. The extra 10 covers the 5-pixel
    // inset on each side that paintCell draws text with.
    if (columnID <= numCategories)
        return 150;

    const juce::Font font (15.0f);
    float widest = 50.0f;
    for (const auto& ref : fixtures)
        if (auto* f = ref.get())
        {
            if (columnID == FixtureColumns::columnID (FixtureColumns::name))
                widest = juce::jmax (widest, std::ceil (font.getStringWidthFloat (f->getName())));
            else if (columnID == FixtureColumns::columnID (FixtureColumns::type))
                if (auto profile = f->getProfile())
                    widest = juce::jmax (widest, std::ceil (font.getStringWidthFloat (profile->getModel())));
        }
    return juce::roundToInt (widest) + 10;
}

// A new sort order makes refresh read the fixtures again and sort them anew.
void CFixtureView::sortOrderChanged (int, bool) { refresh(); }
