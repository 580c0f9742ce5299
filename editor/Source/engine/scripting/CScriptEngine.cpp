/*
 * Owns one lazily created hub: the global JavaScript engine for cue scripts, a name-to-object
 * table of native objects and the owned list of controller profiles. Native objects are kept in
 * nativeObjects, with their registration order in nativeObjectOrder, so makeEngine can register
 * them again when the engine is rebuilt after a memory stop, and addController can give them to
 * each new profile before its code runs. Cue scripts come in through the runner set on CCueList,
 * and executer status changes go to every profile through callInEveryController. The engine is
 * always replaced by discardEngine, then giveMemoryBack, then makeEngine.
 */
#include "CScriptEngine.h"

#include "CCueList.h"
#include "CEngine.h"
#include "CExecuter.h"
#include "CScriptDMXObject.h"
#include "CScriptGuard.h"

CScriptEngine* CScriptEngine::instance = nullptr;
// 0 means no override, so getTimeLimit falls back to timeLimitSeconds; being atomic, it can be set
// and read from any thread.
std::atomic<double> CScriptEngine::timeLimit { 0.0 };

void CScriptEngine::setTimeLimit (double seconds) { timeLimit.store (seconds); }

double CScriptEngine::getTimeLimit()
{
    const auto seconds = timeLimit.load();
    // Only a positive setting counts: 0 or a negative value gives timeLimitSeconds.
    return seconds > 0.0 ? seconds : timeLimitSeconds;
}

CScriptEngine* CScriptEngine::getInstance()
{
    // Built on first use, and the constructor installs the cue runner and status listener, so
    // those hooks exist only after the first getInstance.
    if (instance == nullptr)
        instance = new CScriptEngine();
    return instance;
}

void CScriptEngine::deleteInstance()
{
    // The destructor sets instance back to null, so the next getInstance builds a fresh hub.
    delete instance;
}

CScriptEngine::CScriptEngine()
{
    // Must come before registerNativeObject, which registers straight into scriptEngine.
    makeEngine();
    registerNativeObject ("dmx", new CScriptDMXObject());

    // A finished cue's script runs here; its failure is reported and the cue list goes on.
    CCueList::setScriptRunner ([] (const juce::String& script) { CScriptEngine::getInstance()->execute (script); });
    // Both hooks look the hub up through getInstance on each call instead of capturing this.
    CExecuter::setStatusListener ([] (int page, int index) { CScriptEngine::getInstance()->executerStatusChanged (page, index); });
}

CScriptEngine::~CScriptEngine()
{
    // Nothing may bring the script engine back while the program shuts down.
    CCueList::setScriptRunner ({});
    CExecuter::setStatusListener ({});
    // Profiles go first, after the hooks are cleared, so no status event can reach a
    // half-destroyed profile list.
    controllers.clear();
    discardEngine();
    // The pointer is cleared only when it points at this object.
    if (instance == this)
        instance = nullptr;
}

void CScriptEngine::makeEngine()
{
    scriptEngine = std::make_unique<juce::JavascriptEngine>();
    // Each fresh engine takes the current limit. The checked natives go in first, and then every
    // registered object in registration order, so a rebuilt engine sees the same names as the one
    // it replaces.
    scriptEngine->maximumExecutionTime = juce::RelativeTime::seconds (getTimeLimit());
    CScriptGuard::installSafeNatives (*scriptEngine);
    for (auto& objectName : nativeObjectOrder)
        scriptEngine->registerNativeObject (objectName, nativeObjects[objectName].get());
}

void CScriptEngine::discardEngine()
{
    if (scriptEngine == nullptr)
        return;
    // Registered objects are spared by releaseValues, so their methods and properties survive for
    // the next engine and for the profiles that share them.
    juce::Array<juce::DynamicObject*> keep;
    for (auto& objectName : nativeObjectOrder)
        keep.add (nativeObjects[objectName].get());
    CScriptGuard::releaseValues (*scriptEngine, keep);
    // Destroying what is left (the scripts' functions) recurses through their code: on the script
    // thread, whose stack is large.
    scriptThread->perform (nullptr, [this] { scriptEngine.reset(); });
}

bool CScriptEngine::execute (const juce::String& code)
{
    auto result = juce::Result::ok();
    // Stopped scripts are matched by their exact text, so any edit lets a script run again;
    // fromJSON also empties this list.
    if (stoppedScripts.contains (code))
        result = juce::Result::fail ("Script not run: it was stopped before and has not changed since");
    if (result.wasOk())
        result = CScriptGuard::checkCode (code);
    if (result.wasOk())
    {
        // Set again before each run because setTimeLimit may have changed the limit since the
        // engine was made.
        scriptEngine->maximumExecutionTime = juce::RelativeTime::seconds (getTimeLimit());
        result = scriptThread->run (*scriptEngine, [&] { return scriptEngine->execute (code); });
    }

    if (result.wasOk())
        return true;

    lastError = result.getErrorMessage();
    juce::Logger::writeToLog ("Script error: " + lastError);

    // Only stops (time, memory or stack) are remembered; ordinary syntax or run-time errors are
    // retried on the next call.
    if (CScriptThread::wasStopped (result))
    {
        stoppedScripts.add (code);
        juce::Logger::writeToLog ("Cue script not run again until it is changed or the project reloaded: "
                                  + code.substring (0, 80));
    }
    // A match on the memory text rebuilds the whole engine, so the globals of all earlier cue
    // scripts are lost, while the native objects are registered again.
    if (lastError == CScriptThread::getMemoryErrorText())
    {
        // The globals that took the memory go with the engine.
        discardEngine();
        CScriptThread::giveMemoryBack();
        makeEngine();
    }
    return false;
}

void CScriptEngine::registerNativeObject (const juce::String& objectName, juce::DynamicObject::Ptr object)
{
    // An empty name or a null object is ignored without any error.
    if (objectName.isEmpty() || object == nullptr)
        return;

    // A name registered again keeps its first place in the order but gets the new object; profiles
    // that already exist keep the old one.
    if (! nativeObjects.contains (objectName))
        nativeObjectOrder.add (objectName);
    nativeObjects.set (objectName, object);
    scriptEngine->registerNativeObject (objectName, object.get());
}

juce::Result CScriptEngine::addController (const juce::String& controllerName, const juce::String& code)
{
    // Outside a load, each profile gets the full limit.
    return addController (controllerName, code, juce::RelativeTime::seconds (getTimeLimit()));
}

juce::Result CScriptEngine::addController (const juce::String& controllerName, const juce::String& code,
                                           juce::RelativeTime limit)
{
    if (controllerName.isEmpty())
        return juce::Result::fail ("A controller needs a name.");
    if (code.isEmpty())
        return juce::Result::fail ("A controller needs a script.");
    if (getController (controllerName) != nullptr)
        return juce::Result::fail ("A controller named \"" + controllerName + "\" already exists.");

    auto* controller = new CController (controllerName);

    // The shared objects come first, so the script's top level can use them.
    for (auto& objectName : nativeObjectOrder)
        controller->registerNativeObject (objectName, nativeObjects[objectName]);

    // The reason kept when a load has no time left: with limit at or below 0 ms the profile is
    // added unrun and stopped with this text.
    auto result = juce::Result::fail ("Script not run: the project's scripts used up their "
                                      + juce::String (getTimeLimit()) + " s");
    // A remainder under 1 ms counts as used up.
    if (limit.inMilliseconds() > 0)
    {
        controller->setTimeLimit (limit);
        result = controller->setCode (code);
        // After the run limited by the load, the profile gets the full limit back for its later
        // calls.
        controller->setTimeLimit (juce::RelativeTime::seconds (getTimeLimit()));
    }
    else
    {
        controller->setCodeNotRun (code, result.getErrorMessage());
    }
    // Added even when setCode failed, so getCodeToSave still writes its code; the list now owns
    // it. During fromJSON this also marks the project changed.
    controllers.add (controller);
    CEngine::getInstance()->setChanged (true);
    return result;
}

void CScriptEngine::removeController (const juce::String& controllerName)
{
    for (int i = 0; i < controllers.size(); ++i)
    {
        if (controllers.getUnchecked (i)->getName() == controllerName)
        {
            // Only the first match; addController keeps names unique. OwnedArray::remove deletes
            // the profile.
            controllers.remove (i);
            CEngine::getInstance()->setChanged (true);
            return;
        }
    }
}

void CScriptEngine::removeController (CController* controller)
{
    // Matched by pointer, so a different profile with the same name is left alone.
    const int index = controllers.indexOf (controller);
    if (index < 0)
        return;

    controllers.remove (index);
    CEngine::getInstance()->setChanged (true);
}

juce::Array<CController*> CScriptEngine::getControllers() const
{
    juce::Array<CController*> list;
    // The pointers stay owned by the hub and are invalid once their profile is removed.
    for (auto* controller : controllers)
        list.add (controller);
    return list;
}

CController* CScriptEngine::getController (const juce::String& controllerName) const
{
    for (auto* controller : controllers)
        if (controller->getName() == controllerName)
            return controller;
    return nullptr;
}

void CScriptEngine::callInEveryController (const juce::Identifier& function, const juce::Array<juce::var>& arguments)
{
    // A profile may be removed by a script that one of these calls runs: walk a copy, by weak reference.
    juce::Array<juce::WeakReference<CController>> targets;
    for (auto* controller : controllers)
        targets.add (controller);

    for (auto& target : targets)
        if (auto* controller = target.get())
            controller->callFunction (function, arguments);
}

void CScriptEngine::currentPageChanged (int page)
{
    callInEveryController ("currentPageChanged", { page });
}

void CScriptEngine::executerStatusChanged (int page, int index)
{
    callInEveryController ("executerStatusChanged", { page, index });
}

juce::var CScriptEngine::toJSON() const
{
    auto* codes = new juce::DynamicObject();
    for (auto* controller : controllers)
        codes->setProperty (controller->getName(), controller->getCodeToSave());

    auto* scripts = new juce::DynamicObject();
    scripts->setProperty ("controllers", juce::var (codes));
    return juce::var (scripts);
}

bool CScriptEngine::fromJSON (const juce::var& scripts, juce::StringArray* problems)
{
    // Deletes every profile and forgets the stopped cue scripts, so after a reload they run again.
    controllers.clear();
    stoppedScripts.clear();

    // One time limit for the whole load, not one per profile: five endless profiles must not hold the
    // console for five times the limit.
    const auto deadline = juce::Time::getCurrentTime() + juce::RelativeTime::seconds (getTimeLimit());

    if (auto* codes = scripts["controllers"].getDynamicObject())
    {
        for (auto& member : codes->getProperties())
        {
            const auto name = member.name.toString();
            // The time left shrinks as profiles run. For example, with a 3 s limit, if the first
            // profile takes 2.5 s the second gets 0.5 s, and once nothing is left the rest are
            // added unrun.
            const auto left = deadline - juce::Time::getCurrentTime();
            // A value that is not a string becomes empty code, which addController refuses; that
            // profile is not added and only shows in problems.
            const auto result = addController (name, member.value.isString() ? member.value.toString() : juce::String(), left);
            if (result.failed() && problems != nullptr)
                problems->add ("\"scripts\" controller \"" + name + "\": " + result.getErrorMessage());
        }
    }

    // Always true; per-profile failures are reported only through problems.
    return true;
}
