/*
 * Monitors one universe of DMX output as a wrapping flex grid with one cell per channel, and the
 * selected option picks the universe. changeMessage only starts a one-shot timer on "dmxOutput"
 * when none is running, so a burst of messages leads to one refresh about 200 ms later. refresh
 * reads the engine's monitor frame for the current option, updates each cell's value and tooltip,
 * and repaints.
 */
#include "CDMXView.h"

#include "CEngine.h"

#include <cmath>

CDMXView::CDMXView()
{
    setName ("DMX Output");

    flexBox.flexDirection = juce::FlexBox::Direction::row;
    flexBox.flexWrap = juce::FlexBox::Wrap::wrap;
    flexBox.alignContent = juce::FlexBox::AlignContent::stretch;
    flexBox.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    flexBox.alignItems = juce::FlexBox::AlignItems::stretch;

    // Channels are numbered from 1, so cell index and frame index are both channel - 1.
    for (int channel = 1; channel <= numChannelsPerUniverse; ++channel)
    {
        auto* cell = new CDMXChannelView();
        cell->channel = channel;
        addAndMakeVisible (cell);
        cells.add (cell);
        // The minimum sizes of 30 by 20 decide how many cells fit on a line before the grid wraps.
        flexBox.items.add (juce::FlexItem (*cell).withMargin (1.0f).withMinWidth (30.0f).withMinHeight (20.0f));
    }

    // Option 0 is "Universe 1".
    setOption (0);
}

CDMXView::~CDMXView()
{
    // The timer is stopped before the cells are deleted, so refresh can no longer run on them.
    stopTimer();
    deleteAllChildren();
}

juce::StringArray CDMXView::getOptions()
{
    juce::StringArray options;
    for (int u = 1; u <= numUniverses; ++u)
        options.add ("Universe " + juce::String (u));
    return options;
}

juce::String CDMXView::tooltipFor (int channel, int value)
{
    // For example, 128 gives 50.196, which rounds to "50%".
    const auto percent = (float) ((double) value / 255.0 * 100.0);
    return juce::String (channel) + ": " + juce::String (value) + "(" + juce::String ((int) std::round (percent)) + "%)";
}

void CDMXView::refresh()
{
    // A whole frame as it was sent, never one the render thread is half way through copying.
    const auto* frame = CEngine::getInstance()->getMonitorFrame (getOption());
    if (frame == nullptr)
        return;

    for (auto* cell : cells)
    {
        const int index = cell->channel - 1;
        if (! juce::isPositiveAndBelow (index, numChannelsPerUniverse))
            continue;
        const auto value = frame[index];
        // An empty tooltip means the cell has never been filled, so a channel at 0 still gets its
        // "n: 0(0%)" text on the first pass.
        if (value == cell->value && cell->getTooltip().isNotEmpty())
            continue;
        cell->value = value;
        cell->setTooltip (tooltipFor (cell->channel, value));
    }
    // The whole view repaints even when no value changed.
    repaint();
}

void CDMXView::changeMessage (CChangeBroadcaster*, const juce::String message)
{
    if (message == "dmxOutput" && ! isTimerRunning())
        startTimer (refreshDelayMs);
}

void CDMXView::resized()
{
    flexBox.performLayout (getLocalBounds());
}

void CDMXView::timerCallback()
{
    // Stopping the timer first makes this a one-shot, so the next "dmxOutput" can start it again.
    stopTimer();
    refresh();
}
