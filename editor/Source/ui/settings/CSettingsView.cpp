#include "CSettingsView.h"

#include "CACNSettings.h"
#include "CArtnetSettings.h"
#include "CCloudRequest.h"
#include "CGeneralSettings.h"
#include "CLookAndFeel.h"
#include "CMobileSettings.h"
#include "CRequestPool.h"
#include "CSerialSettings.h"
#include "CFixtureSettings.h"
#include "CProfileSettings.h"
#include "CControllerSettings.h"
#include "CTypedEntryPage.h"
#include "CUpdateOffer.h"
#include "ThemeColours.h"

namespace
{
const char* const rowNames[CSettingsView::numPages] = { "General", "Fixtures", "Profiles", "Controllers",
                                                        "Mobile",  "sACN",     "Artnet",   "Serial" };
} // namespace

CSettingsView::CSettingsView()
{
    list.setRowHeight (rowHeight);
    list.setColour (juce::ListBox::backgroundColourId, getPanelColour());
    list.selectRow (0, false, true);
    addAndMakeVisible (list);
    checkVersion();
}

CSettingsView::~CSettingsView()
{
    // The page goes before the list whose model this view is.
    page.reset();
}

juce::String CSettingsView::getRowName (int row)
{
    return juce::isPositiveAndBelow (row, numPages) ? juce::String (rowNames[row]) : juce::String();
}

std::unique_ptr<juce::Component> CSettingsView::createPage (int row)
{
    switch (row)
    {
        case 0: return std::make_unique<CGeneralSettings>();
        case 1: return std::make_unique<CFixtureSettings>();
        case 2: return std::make_unique<CProfileSettings>();
        case 3: return std::make_unique<CControllerSettings>();
        case 4: return std::make_unique<CMobileSettings>();
        case 5: return std::make_unique<CACNSettings>();
        case 6: return std::make_unique<CArtnetSettings>();
        case 7: return std::make_unique<CSerialSettings>();
        default: return nullptr;
    }
}

int CSettingsView::getNumRows()
{
    return numPages;
}

void CSettingsView::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (rowIsSelected)
    {
        g.setColour (getSelectedRowColour());
        g.fillAll();
    }

    g.setColour (getTextColour());
    g.setFont (CLookAndFeel::getAppFont (18, true));
    g.drawText (getRowName (row), 5, 0, width - 10, height, juce::Justification::centredLeft, true);
}

void CSettingsView::selectedRowsChanged (int lastRowSelected)
{
    if (puttingBackRow)
        return;
    auto newPage = createPage (lastRowSelected);
    if (newPage == nullptr)
        return;
    juce::Component::SafePointer<CSettingsView> self (this);
    if (setPage (std::move (newPage)))
    {
        shownRow = lastRowSelected;
    }
    else if (self != nullptr)
    {
        const juce::ScopedValueSetter<bool> puttingBack (puttingBackRow, true);
        list.selectRow (shownRow);
    }
}

bool CSettingsView::setPage (std::unique_ptr<juce::Component> newPage)
{
    if (newPage == nullptr || newPage.get() == page.get())
        return false;

    // The question about a code page's text comes before anything of the page is taken or goes.
    if (! mayLeaveCodePage())
        return false;

    // The new page is built before the old one goes, as a row change does. A click on the list has taken
    // the focus from the old page's field, but the field would hear of it only once the page has gone.
    applyTypedEntries();
    auto old = std::move (page);
    page = std::move (newPage);
    old.reset();
    addAndMakeVisible (*page);
    returnEndsEntry.listenTo (*page);
    resized();
    return true;
}

void CSettingsView::ReturnEndsEntry::listenTo (juce::Component& component)
{
    for (auto* child : component.getChildren())
    {
        if (auto* field = dynamic_cast<juce::TextEditor*> (child); field != nullptr && ! field->isMultiLine())
            field->addListener (this);
        listenTo (*child);
    }
}

bool CSettingsView::mayLeaveCodePage()
{
    auto* code = dynamic_cast<CCodeSettingsPage*> (page.get());
    return code == nullptr || code->mayLeaveEntry();
}

bool CSettingsView::takeCodePageText (const juce::String& notDone)
{
    auto* code = dynamic_cast<CCodeSettingsPage*> (page.get());
    return code == nullptr || code->takeText (notDone);
}

bool CSettingsView::findUntakenCodeText (juce::String& entry, juce::String& text)
{
    auto* code = dynamic_cast<CCodeSettingsPage*> (page.get());
    if (code == nullptr || ! code->holdsUntakenText())
        return false;
    entry = code->describeEntry();
    text = code->getDocument().getAllContent();
    return true;
}

void CSettingsView::applyTypedEntries()
{
    if (auto* typed = dynamic_cast<CTypedEntryPage*> (page.get()))
        typed->applyTypedEntries();
}

void CSettingsView::ClickAway::watch (bool shouldWatch)
{
    if (shouldWatch == watching)
        return;
    watching = shouldWatch;
    if (watching)
        juce::Desktop::getInstance().addGlobalMouseListener (this);
    else
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void CSettingsView::ClickAway::mouseDown (const juce::MouseEvent& event)
{
    // A click in another window (the field's own menu, a dialog) or one that a modal component kept from
    // the view's window leaves nothing: the operator may still be typing, with a paste from that menu.
    auto* clicked = event.originalComponent;
    if (clicked == nullptr || clicked->getTopLevelComponent() != view.getTopLevelComponent()
        || view.isCurrentlyBlockedByAnotherModalComponent())
        return;
    // Heard after the clicked component had the click: one that takes the focus has it by now.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto* field = dynamic_cast<juce::TextEditor*> (focused);
    if (field == nullptr || field->isReadOnly() || ! view.isParentOf (field))
        return;
    if (clicked == field || field->isParentOf (clicked))
        return;
    field->giveAwayKeyboardFocus();
    view.applyTypedEntries();
}

void CSettingsView::resized()
{
    list.setBounds (10, 10, 200, getHeight() - 20);
    if (page != nullptr)
        page->setBounds (230, 10, getWidth() - 240, getHeight() - 20);
}

void CSettingsView::checkVersion()
{
    const auto endpoint = CCloudRequest::getEndpoint();
    if (endpoint.isEmpty())
        return;

    const auto body = CCloudRequest::makeVersionBody();
    juce::Component::SafePointer<CSettingsView> view (this);
    CRequestPool::getInstance()->run ([endpoint, body, view]
    {
        const auto reply = CCloudRequest::send (endpoint, body, CCloudRequest::versionTimeoutMs);
        if (! reply.succeeded())
            return;

        // The box is offered on the message thread and only while the view that asked still exists.
        juce::MessageManager::callAsync ([view, reply]
        {
            if (view != nullptr)
                CUpdateOffer::offer (reply.msg, reply.url);
        });
    });
}
