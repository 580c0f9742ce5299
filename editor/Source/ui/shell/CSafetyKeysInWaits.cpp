// Xlib's types, and JUCE's connection to the display, are seen only here.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "CSafetyKeysInWaits.h"

#include "CCommandKeys.h"
#include "CCommandTable.h"
#include "CScriptThread.h"

#include <dlfcn.h>
#include <vector>

namespace
{
using CheckIfEvent = Bool (*) (Display*, XEvent*, Bool (*) (Display*, XEvent*, XPointer), XPointer);

// From the Xlib that JUCE loaded; its own table of Xlib functions lacks this one.
CheckIfEvent findCheckIfEvent()
{
    static const CheckIfEvent function = []() -> CheckIfEvent
    {
        void* xlib = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (xlib == nullptr)
            return nullptr;
        const auto found = reinterpret_cast<CheckIfEvent> (::dlsym (xlib, "XCheckIfEvent"));
        ::dlclose (xlib);
        return found;
    }();
    return function;
}

// X's KeyPress event type, whose name JUCE's header takes back for its own class.
constexpr int keyPressEvent = 2;

// The modifiers a key map tells apart; Caps Lock and Num Lock do not change a key.
constexpr unsigned int modifierMask = ShiftMask | ControlMask | Mod1Mask;

unsigned int stateFor (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return (mods.isShiftDown() ? ShiftMask : 0u) | (mods.isCtrlDown() ? ControlMask : 0u) | (mods.isAltDown() ? Mod1Mask : 0u);
}

// The key's symbol as the framework names keys on this system: characters by their code, the keys without a
// character (Return, Escape, the function keys) by the low byte of their X symbol.
KeySym symbolFor (const juce::KeyPress& key)
{
    constexpr int extendedKey = 0x10000000;
    const int code = key.getKeyCode();
    if ((code & extendedKey) != 0 || code < 0x20 || code == 0x7f)
        return (KeySym) (0xff00 | (code & 0xff));
    if (code < 0x100)
        return (KeySym) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code);
    return (KeySym) (0x01000000 | code);
}

struct SafetyKey
{
    unsigned int keycode, state;
    juce::KeyPress key;
};

struct Search
{
    const std::vector<SafetyKey>& keys;
    const SafetyKey* found = nullptr;
};

// Xlib calls it for each event in its queue, with the display locked: it looks at the event only.
Bool isSafetyKeyPress (Display*, XEvent* event, XPointer searchPointer)
{
    auto& search = *reinterpret_cast<Search*> (searchPointer);
    if (event->type != keyPressEvent)
        return False;
    for (const auto& safety : search.keys)
    {
        if (event->xkey.keycode == safety.keycode && (event->xkey.state & modifierMask) == safety.state)
        {
            search.found = &safety;
            return True;
        }
    }
    return False;
}
} // namespace

CSafetyKeysInWaits* CSafetyKeysInWaits::current = nullptr;

CSafetyKeysInWaits::CSafetyKeysInWaits (juce::KeyPressMappingSet& keyMappings) : mappings (keyMappings)
{
    current = this;
    CScriptThread::setWaitChore ([this] { performWaitingKeys(); });
}

CSafetyKeysInWaits::~CSafetyKeysInWaits()
{
    // A newer one keeps the chore.
    if (current != this)
        return;
    current = nullptr;
    CScriptThread::setWaitChore ({});
}

void CSafetyKeysInWaits::performWaitingKeys()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    const auto checkIfEvent = findCheckIfEvent();
    if (display == nullptr || checkIfEvent == nullptr)
        return;

    std::vector<SafetyKey> keys;
    auto* field = CCommandKeys::getFocusedField();
    for (const auto command : { CCommandTable::blackOut, CCommandTable::allOff })
    {
        for (const auto& key : mappings.getKeyPressesAssignedToCommand (command))
        {
            if (field != nullptr && CCommandKeys::isFieldKey (key, *field))
                continue;
            const juce::XWindowSystemUtilities::ScopedXLock xLock;
            const auto keycode = juce::X11Symbols::getInstance()->xKeysymToKeycode (display, symbolFor (key));
            if (keycode != 0)
                keys.push_back ({ keycode, stateFor (key), key });
        }
    }
    if (keys.empty())
        return;

    // One press at a time, in the order pressed, each performed outside the display's lock.
    for (;;)
    {
        Search search { keys };
        XEvent event;
        {
            const juce::XWindowSystemUtilities::ScopedXLock xLock;
            if (checkIfEvent (display, &event, isSafetyKeyPress, reinterpret_cast<XPointer> (&search)) == False)
                return;
        }
        if (search.found != nullptr)
            CCommandKeys::performSafetyKey (mappings, search.found->key, nullptr);
    }
}
