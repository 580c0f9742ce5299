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
    address.setText (output->getAddress(), false);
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

    if (button == &enable)
    {
        output->setEnabled (enable.getToggleState());
        refresh();
        outputChanged();
    }
    else if (button == &discover)
    {
        startDiscovery();
    }
}

void CArtnetSettings::textEditorTextChanged (juce::TextEditor& editor)
{
    auto* output = CEngine::getInstance()->getArtNetInterface();
    if (output == nullptr || &editor != &address)
        return;

    output->setAddress (address.getText());
    outputChanged();
}

void CArtnetSettings::startDiscovery()
{
    if (discovering)
        return;

    auto socket = CEngine::getInstance()->getArtNetInterface()->shareSocket();
    if (socket == nullptr)
    {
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
        juce::MessageManager::callAsync ([page, node]
        {
            if (page != nullptr)
                page->discoveryEnded (node);
        });
    });
}

void CArtnetSettings::discoveryEnded (const juce::String& node)
{
    discovering = false;
    discover.setEnabled (true);

    auto* output = CEngine::getInstance()->getArtNetInterface();
    if (output == nullptr)
        return;

    // As if typed; directly, since the editor reports its changes later, after the refresh below.
    if (node.isNotEmpty())
    {
        output->setAddress (node);
        outputChanged();
    }

    // Without an answer the project stays as it was.
    refresh();
    CEngine::getInstance()->markDirty();
}
