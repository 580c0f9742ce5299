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

// The display's safety keys as the key map gives them now; none without a display.
std::vector<SafetyKey> findSafetyKeys (juce::KeyPressMappingSet& mappings, Display* display)
{
    std::vector<SafetyKey> keys;
    if (display == nullptr || findCheckIfEvent() == nullptr)
        return keys;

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
    return keys;
}

// Takes the first press of a safety key out of the queue, also reading what the connection holds; false
// when there is none.
bool takeFirstPress (Display* display, const std::vector<SafetyKey>& keys, juce::KeyPress& pressed)
{
    if (keys.empty())
        return false;
    Search search { keys };
    XEvent event;
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    if (findCheckIfEvent() (display, &event, isSafetyKeyPress, reinterpret_cast<XPointer> (&search)) == False
        || search.found == nullptr)
        return false;
    pressed = search.found->key;
    return true;
}

Display* findDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

// The focus is on the window or inside it (the framework focuses a small window inside its own).
bool isWithin (Display* display, ::Window focus, ::Window window)
{
    auto* x = juce::X11Symbols::getInstance();
    for (int depth = 0; focus != None && focus != PointerRoot && depth < 16; ++depth)
    {
        if (focus == window)
            return true;
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (x->xQueryTree (display, focus, &root, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            x->xFree (children);
        if (parent == root)
            return false;
        focus = parent;
    }
    return false;
}

// While the X input focus is in the going window, gives it to the staying one (0: none), as the framework
// does once the window has gone. The server sends the keys pressed from then on there, and once the round
// trip is back every event sent before is in the queue. Returns the modifiers the display holds then.
unsigned int handOverFocus (Display* display, ::Window going, ::Window staying)
{
    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    ::Window focus = 0;
    int revertTo = 0;
    x->xGetInputFocus (display, &focus, &revertTo);
    if (staying != 0 && isWithin (display, focus, going))
        x->xSetInputFocus (display, staying, RevertToParent, CurrentTime);
    x->xSync (display, False);

    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    x->xQueryPointer (display, x->xRootWindow (display, x->xDefaultScreen (display)), &root, &child, &rootX, &rootY,
                      &windowX, &windowY, &mask);
    return mask;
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
    cancelPendingUpdate();
    // A newer one keeps the chore.
    if (current != this)
        return;
    current = nullptr;
    CScriptThread::setWaitChore ({});
}

void CSafetyKeysInWaits::windowGoes (juce::Component& going, juce::Component& mainWindow)
{
    auto* display = findDisplay();
    auto* goingPeer = going.getPeer();
    if (display == nullptr || goingPeer == nullptr)
        return;

    // The window the framework gives the focus to next: the dialog still up under the going one, else the
    // main window.
    auto* staying = &mainWindow;
    auto& modals = *juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modals.getNumModalComponents(); ++i)
    {
        auto* modal = modals.getModalComponent (i);
        if (modal != nullptr && modal != &going && ! going.isParentOf (modal) && modal->isShowing())
        {
            staying = modal->getTopLevelComponent();
            break;
        }
    }
    auto* stayingPeer = staying->isShowing() ? staying->getPeer() : nullptr;
    const auto held = handOverFocus (display, (::Window) goingPeer->getNativeHandle(),
                                     stayingPeer != nullptr ? (::Window) stayingPeer->getNativeHandle() : 0);

    const auto keys = findSafetyKeys (mappings, display);
    juce::KeyPress pressed;
    while (takeFirstPress (display, keys, pressed))
        taken.push_back (pressed);
    if (! taken.empty())
        triggerAsyncUpdate();

    // A modifier released there goes with the window: the modifiers are taken from the display, as the
    // framework takes them from each mouse event.
    const int keyboard = ((held & ShiftMask) != 0 ? juce::ModifierKeys::shiftModifier : 0)
                         | ((held & ControlMask) != 0 ? juce::ModifierKeys::ctrlModifier : 0)
                         | ((held & Mod1Mask) != 0 ? juce::ModifierKeys::altModifier : 0);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers
                                               .withoutFlags (juce::ModifierKeys::allKeyboardModifiers)
                                               .withFlags (keyboard);
}

void CSafetyKeysInWaits::performTakenKeys()
{
    // Taken one at a time: performing one may take more, from a window that goes meanwhile.
    while (! taken.empty())
    {
        const auto key = taken.front();
        taken.erase (taken.begin());
        CCommandKeys::performSafetyKey (mappings, key, nullptr);
    }
}

void CSafetyKeysInWaits::performWaitingKeys()
{
    performTakenKeys();

    // One press at a time, in the order pressed, each performed outside the display's lock.
    auto* display = findDisplay();
    const auto keys = findSafetyKeys (mappings, display);
    juce::KeyPress pressed;
    while (takeFirstPress (display, keys, pressed))
        CCommandKeys::performSafetyKey (mappings, pressed, nullptr);
}
