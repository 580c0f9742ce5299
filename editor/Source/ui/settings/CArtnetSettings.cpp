/*
 * Art-Net settings page. The address field reaches the interface only through applyTypedAddress,
 * which compares the field with shownAddress to tell typed text from text the page filled in.
 * Discover runs discovery on the request pool with a shared socket. The node found comes back to
 * the message thread through callAsync, where discoveryEnded applies it and refreshes the page.
 * Every handler fetches the engine's Art-Net interface again and stops when there is none.
 */
#include "CArtnetSettings.h"

#include "CArtNetInterface.h"
#include "CEngine.h"
#include "CNetworkAdapters.h"
#include "CRequestPool.h"

CArtnetSettings::CArtnetSettings() : COutputSettingsPage ("Enable ArtNet Output", "Network Adapter:", "IP Address:")
{
    address.addListener (this);
    addAndMakeVisible (address);
    discover.addListener (this);
    addAndMakeVisible (discover);
    refresh();
}

CArtnetSettings::~CArtnetSettings()
{
    address.removeListener (this);
    discover.removeListener (this);
}

void CArtnetSettings::resized()
{
    COutputSettingsPage::resized();
    discover.setBounds (370, 150, 100, 30);
}

void CArtnetSettings::refresh()
{
    auto* output = CEngine::getInstance()->getArtNetInterface();
    if (output == nullptr)
        return;

    fillChoice (CNetworkAdapters::getLocalIPv4Addresses());
    // shownAddress is reset here too, so the address refresh puts in is not taken for typed text.
    showAddress (output->getAddress());
    enable.setToggleState (output->isEnabled(), juce::dontSendNotification);
    showStatus (*output);
    selectChoice (output->getAdapter());
}

void CArtnetSettings::comboBoxChanged (juce::ComboBox* box)
{
    auto* output = CEngine::getInstance()->getArtNetInterface();
    if (output == nullptr || box != &choice)
        return;

    output->bind (choice.getText());
    outputChanged();
    showStatus (*output);
}

void CArtnetSettings::buttonClicked (juce::Button* button)
{
    auto* output = CEngine::getInstance()->getArtNetInterface();
    if (output == nullptr)
        return;

    // The field's own report of the focus it lost to this button comes later, after the refresh below
    // would have put the old address back into it.
    applyTypedAddress();

    if (button == &enable)
    {
        output->setEnabled (enable.getToggleState());
        // Refreshing after the toggle re-reads everything from the interface, including its
        // status.
        refresh();
        outputChanged();
    }
    else if (button == &discover)
    {
        startDiscovery();
    }
}

void CArtnetSettings::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    // Return and the focus loss that may follow both apply. The second finds the field equal to
    // shownAddress and returns at once.
    if (&editor == &address)
        applyTypedAddress();
}

void CArtnetSettings::textEditorFocusLost (juce::TextEditor& editor)
{
    if (&editor == &address)
        applyTypedAddress();
}

void CArtnetSettings::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    auto* output = CEngine::getInstance()->getArtNetInterface();
    // After this the field equals shownAddress, so a later focus loss applies nothing.
    if (output != nullptr && &editor == &address)
        showAddress (output->getAddress());
}

void CArtnetSettings::showAddress (const juce::String& text)
{
    shownAddress = text;
    // Text that is already there is not set again, and setting it sends no change message.
    if (address.getText() != text)
        address.setText (text, false);
}

void CArtnetSettings::applyTypedAddress()
{
    auto* output = CEngine::getInstance()->getArtNetInterface();
    // Text equal to what the page put in the field was not typed, so there is nothing to apply.
    if (output == nullptr || address.getText() == shownAddress)
        return;

    // Spaces are never part of an address; unchanged text is no change of the project.
    const auto typed = address.getText().trim();
    showAddress (typed);
    if (typed == output->getAddress())
        return;

    output->setAddress (typed);
    outputChanged();
    updateStatus();
}

CDMXInterface* CArtnetSettings::getOutput() const
{
    return CEngine::getInstance()->getArtNetInterface();
}

void CArtnetSettings::startDiscovery()
{
    // A second click while a discovery waits starts nothing.
    if (discovering)
        return;

    auto socket = CEngine::getInstance()->getArtNetInterface()->shareSocket();
    if (socket == nullptr)
    {
        // Without a socket, discovery ends at once with no node. That re-enables the button and
        // refreshes the page as a finished discovery would.
        discoveryEnded ({});
        return;
    }

    discovering = true;
    discover.setEnabled (false);

    // The job holds the socket, not the page or the interface: either may go while it waits.
    juce::Component::SafePointer<CArtnetSettings> page (this);
    CRequestPool::getInstance()->run ([socket, page]
    {
        const auto node = CArtNetInterface::discoverOn (*socket);
        // The result goes back to the message thread. The SafePointer is null there if the page
        // was deleted during the wait.
        juce::MessageManager::callAsync ([page, node]
        {
            if (page != nullptr)
                page->discoveryEnded (node);
        });
    });
}

void CArtnetSettings::discoveryEnded (const juce::String& node)
{
    // Reset before the interface check, so the button comes back even when the interface has gone.
    discovering = false;
    discover.setEnabled (true);

    auto* output = CEngine::getInstance()->getArtNetInterface();
    if (output == nullptr)
        return;

    // As if typed and finished.
    if (node.isNotEmpty())
    {
        // A found node becomes the destination, as if typed and finished.
        output->setAddress (node);
        outputChanged();
    }

    // Without an answer the project stays as it was.
    refresh();
    CEngine::getInstance()->markDirty();
}
