/*
 * Runs a user script that reacts to MIDI and sends MIDI back through a native "midi" object.
 * setCode checks and executes the script, then reads its globals midiInput and midiOutput to open
 * the first devices whose names contain those texts. Incoming MIDI arrives on the driver's thread
 * and is posted to the message thread as calls of midiNoteOn, midiNoteOff or midiController. All
 * script work goes through run, which rebuilds the engine after a memory failure; makeEngine
 * registers the midi object and every shared object again on each new engine. A script stopped for
 * time gets no more calls until setCode clears stopReason.
 */
#include "CController.h"

#include "CMidiInputDevices.h"
#include "CScriptGuard.h"
#include "JSONNumbers.h"

namespace
{
// These are the function names the default code declares.
const juce::Identifier midiNoteOnName ("midiNoteOn");
const juce::Identifier midiNoteOffName ("midiNoteOff");
const juce::Identifier midiControllerName ("midiController");

// Channel, note or controller number and value of a "midi" call, or nothing for a missing or bad one.
std::optional<int> argumentInRange (const juce::var::NativeFunctionArgs& args, int index, int minValue, int maxValue)
{
    if (index >= args.numArguments)
        return std::nullopt;
    const auto number = JSONNumbers::readDouble (args.arguments[index]);
    // A fractional number such as 60.5 is refused rather than truncated; the range check then
    // refuses, for example, channel 17.
    if (! number.has_value() || *number != std::floor (*number))
        return std::nullopt;
    return JSONNumbers::readIntInRange (args.arguments[index], minValue, maxValue);
}
} // namespace

CController::CController (const juce::String& controllerName) : name (controllerName)
{
    // Posted callbacks copy weakThis, so a message that arrives after the controller is deleted
    // finds null and does nothing.
    weakThis = this;
    // The midi object must exist before makeEngine registers it.
    buildMidiObject();
    makeEngine();
}

CController::~CController()
{
    // No callback may reach the profile once it starts going.
    if (input != nullptr)
        input->stop();
    input.reset();
    sender = nullptr;
    output.reset();
    discardEngine();
}

void CController::makeEngine()
{
    scriptEngine = std::make_unique<juce::JavascriptEngine>();
    // Each new engine, including one rebuilt after a memory failure, gets the stored limit.
    scriptEngine->maximumExecutionTime = timeLimit;
    CScriptGuard::installSafeNatives (*scriptEngine);
    scriptEngine->registerNativeObject ("midi", midiObject.get());
    // Re-registering the shared objects here keeps them available on a rebuilt engine.
    for (int i = 0; i < sharedNames.size(); ++i)
        scriptEngine->registerNativeObject (sharedNames[i], sharedObjects[i]);
}

void CController::discardEngine()
{
    if (scriptEngine == nullptr)
        return;
    // The midi and shared objects are named as the ones to keep, since the controller still holds
    // them and registers them on the next engine.
    juce::Array<juce::DynamicObject*> keep { midiObject.get() };
    for (auto* object : sharedObjects)
        keep.add (object);
    CScriptGuard::releaseValues (*scriptEngine, keep);
    scriptThread->perform (nullptr, [this] { scriptEngine.reset(); });
}

void CController::setTimeLimit (juce::RelativeTime limit)
{
    timeLimit = limit;
    // The limit is stored as well, so a later rebuilt engine keeps it.
    scriptEngine->maximumExecutionTime = limit;
}

juce::Result CController::run (const std::function<juce::Result()>& work)
{
    const auto result = scriptThread->run (*scriptEngine, work);
    // Only the memory error is recognised, by its message text; any other failure leaves the
    // engine as it is.
    if (result.failed() && result.getErrorMessage() == CScriptThread::getMemoryErrorText())
    {
        // The values that took the memory go now, not when the profile is next edited.
        discardEngine();
        CScriptThread::giveMemoryBack();
        makeEngine();
    }
    return result;
}

juce::String CController::getDefaultCode()
{
    return "var midiInput = \"\";\r\n"
           "var midiOutput = \"\";\r\n"
           "\r\n"
           "function midiNoteOn(ch, note, velocity) {\r\n"
           "\r\n"
           "}\r\n"
           "\r\n"
           "function midiNoteOff(ch, note) {\r\n"
           "\t\r\n"
           "}\r\n"
           "\r\n"
           "function midiController(ch, type, value) {\r\n"
           "\t\r\n"
           "}";
}

juce::Result CController::setCode (const juce::String& newCode)
{
    // Clearing the stop reason lets callFunction pass script calls on again.
    stopReason.clear();
    auto result = CScriptGuard::checkCode (newCode);
    if (result.wasOk())
        result = run ([&] { return scriptEngine->execute (newCode); });

    if (result.failed())
    {
        lastError = result.getErrorMessage();
        // failedCode is kept only while no working code exists. After a script ran once, a failing
        // edit leaves code at the running version and failedCode empty.
        if (code.isEmpty())
            failedCode = newCode;
        if (CScriptThread::wasStopped (result))
        {
            stopReason = lastError;
            juce::Logger::writeToLog ("Controller \"" + name + "\" stopped: " + stopReason);
        }
        return result;
    }

    code = newCode;
    failedCode.clear();
    // Devices open only after a successful run, because their names come from the script's
    // globals.
    openMidiDevices();
    return result;
}

void CController::setCodeNotRun (const juce::String& newCode, const juce::String& reason)
{
    if (code.isEmpty())
        failedCode = newCode;
    // Setting stopReason makes callFunction ignore MIDI, as a stopped script does.
    stopReason = lastError = reason;
    juce::Logger::writeToLog ("Controller \"" + name + "\" not run: " + reason);
}

void CController::registerNativeObject (const juce::Identifier& objectName, juce::DynamicObject::Ptr object)
{
    // The name and object are remembered so that makeEngine registers them on every rebuilt
    // engine.
    sharedNames.add (objectName);
    sharedObjects.add (object);
    scriptEngine->registerNativeObject (objectName, object.get());
}

int CController::findDevice (const juce::StringArray& deviceNames, const juce::String& namePart)
{
    // An empty part would match every name, so it matches none. Otherwise the first name that
    // contains it, ignoring case, wins: "pad" matches "USB Pad 2".
    if (namePart.isEmpty())
        return -1;
    for (int i = 0; i < deviceNames.size(); ++i)
        if (deviceNames[i].containsIgnoreCase (namePart))
            return i;
    return -1;
}

void CController::openMidiDevices()
{
    const auto& globals = scriptEngine->getRootObjectProperties();
    const auto inputName = globals["midiInput"].toString();
    const auto outputName = globals["midiOutput"].toString();

    // A device opens only while none is open, so changing midiInput in a later script keeps the
    // device already open.
    if (input == nullptr && inputName.isNotEmpty())
    {
        const auto names = CMidiInputDevices::getNames();
        const int index = findDevice (names, inputName);
        if (index >= 0)
        {
            input = CMidiInputDevices::open (names[index], *this);
            if (input != nullptr)
                input->start();
        }
        if (input == nullptr)
            juce::Logger::writeToLog ("Controller \"" + name + "\": no MIDI input opened for \"" + inputName + "\" ("
                                      + juce::String (names.size()) + " input devices)");
    }

    if (output == nullptr && outputName.isNotEmpty())
    {
        const auto devices = juce::MidiOutput::getAvailableDevices();
        juce::StringArray names;
        for (const auto& device : devices)
            names.add (device.name);
        const int index = findDevice (names, outputName);
        if (index >= 0)
        {
            output = juce::MidiOutput::openDevice (devices.getReference (index).identifier);
            if (output != nullptr)
            {
                auto* device = output.get();
                // The lambda is valid only while output holds the device, which is why the
                // destructor clears sender first.
                sender = [device] (const juce::MidiMessage& message) { device->sendMessageNow (message); };
            }
        }
        if (output == nullptr)
            juce::Logger::writeToLog ("Controller \"" + name + "\": no MIDI output opened for \"" + outputName + "\" ("
                                      + juce::String (devices.size()) + " output devices)");
    }
}

void CController::handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message)
{
    // Messages from another device are dropped; a null source passes as this controller's input.
    if (source != nullptr && (input == nullptr || source != input->getDevice()))
        return;

    juce::Identifier function;
    juce::Array<juce::var> arguments { message.getChannel() };

    // isNoteOn(false) skips note-ons with velocity 0, and isNoteOff(true) accepts them, so such a
    // message reaches midiNoteOff.
    if (message.isNoteOn (false))
    {
        function = midiNoteOnName;
        arguments.add (message.getNoteNumber(), (int) message.getVelocity());
    }
    else if (message.isNoteOff (true))
    {
        function = midiNoteOffName;
        arguments.add (message.getNoteNumber());
    }
    else if (message.isController())
    {
        function = midiControllerName;
        arguments.add (message.getControllerNumber(), message.getControllerValue());
    }
    else
    {
        // Any other message, such as pitch bend, calls nothing.
        return;
    }

    // Scripts touch the show, which belongs to the message thread.
    juce::MessageManager::callAsync ([controller = weakThis, function, arguments]
    {
        if (auto* target = controller.get())
            target->callFunction (function, arguments);
    });
}

void CController::callFunction (const juce::Identifier& function, const juce::Array<juce::var>& arguments)
{
    // A script that ran out of time would cost that time again on every message.
    if (stopReason.isNotEmpty())
        return;

    const juce::var thisObject; // the arguments hold a reference to it
    const juce::var::NativeFunctionArgs args (thisObject, arguments.begin(), arguments.size());
    const auto result = run ([&]
    {
        auto outcome = juce::Result::ok();
        scriptEngine->callFunction (function, args, &outcome);
        return outcome;
    });

    if (result.failed())
    {
        lastError = result.getErrorMessage();
        if (CScriptThread::wasStopped (result))
        {
            stopReason = lastError;
            juce::Logger::writeToLog ("Controller \"" + name + "\" is not run again until its script is edited or the "
                                      "project reloaded: " + stopReason);
        }
    }
}

bool CController::sendMidi (const juce::MidiMessage& message)
{
    // Without an opened output, every midi method returns false to the script.
    if (sender == nullptr)
        return false;
    sender (message);
    return true;
}

void CController::buildMidiObject()
{
    juce::DynamicObject::Ptr midi (new juce::DynamicObject());

    midi->setMethod ("noteOn", [this] (const juce::var::NativeFunctionArgs& args) -> juce::var
    {
        const auto channel = argumentInRange (args, 0, 1, 16);
        const auto note = argumentInRange (args, 1, 0, 127);
        if (! channel || ! note)
            return false;

        // Velocity is 127 when omitted. A third argument that is no number fails the call. Given
        // 300, the low 8 bits are 44; given 200, jmin caps it at 127.
        int velocity = 127;
        if (args.numArguments > 2)
        {
            const auto given = JSONNumbers::readDouble (args.arguments[2]);
            if (! given.has_value())
                return false;
            // The low 8 bits, as the surface's own protocol would take them; above 127 means full.
            velocity = JSONNumbers::readInt (args.arguments[2], 127) & 0xff;
        }
        return sendMidi (juce::MidiMessage::noteOn (*channel, *note, (juce::uint8) juce::jmin (127, velocity)));
    });

    midi->setMethod ("noteOff", [this] (const juce::var::NativeFunctionArgs& args) -> juce::var
    {
        const auto channel = argumentInRange (args, 0, 1, 16);
        const auto note = argumentInRange (args, 1, 0, 127);
        if (! channel || ! note)
            return false;
        // Note-off is always sent with velocity 0.
        return sendMidi (juce::MidiMessage::noteOff (*channel, *note, (juce::uint8) 0));
    });

    midi->setMethod ("controller", [this] (const juce::var::NativeFunctionArgs& args) -> juce::var
    {
        const auto channel = argumentInRange (args, 0, 1, 16);
        const auto number = argumentInRange (args, 1, 0, 127);
        const auto value = argumentInRange (args, 2, 0, 127);
        if (! channel || ! number || ! value)
            return false;
        // All three arguments are required; a missing value fails the call rather than defaulting.
        return sendMidi (juce::MidiMessage::controllerEvent (*channel, *number, *value));
    });

    // Stored so makeEngine registers it on each engine and discardEngine keeps it.
    midiObject = midi;
}
