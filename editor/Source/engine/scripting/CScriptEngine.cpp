#include "CScriptEngine.h"

#include "CCueList.h"
#include "CEngine.h"
#include "CExecuter.h"
#include "CScriptDMXObject.h"

CScriptEngine* CScriptEngine::instance = nullptr;

CScriptEngine* CScriptEngine::getInstance()
{
    if (instance == nullptr)
        instance = new CScriptEngine();
    return instance;
}

void CScriptEngine::deleteInstance()
{
    delete instance;
}

CScriptEngine::CScriptEngine()
{
    registerNativeObject ("dmx", new CScriptDMXObject());
    scriptEngine.maximumExecutionTime = juce::RelativeTime::seconds (timeLimitSeconds);

    // A finished cue's script runs here; its failure is reported and the cue list goes on.
    CCueList::setScriptRunner ([] (const juce::String& script) { CScriptEngine::getInstance()->execute (script); });
    CExecuter::setStatusListener ([] (int page, int index) { CScriptEngine::getInstance()->executerStatusChanged (page, index); });
}

CScriptEngine::~CScriptEngine()
{
    // Nothing may bring the script engine back while the program shuts down.
    CCueList::setScriptRunner ({});
    CExecuter::setStatusListener ({});
    controllers.clear();
    if (instance == this)
        instance = nullptr;
}

bool CScriptEngine::execute (const juce::String& code)
{
    auto result = juce::Result::ok();
    const bool finished = scriptThread->perform (scriptEngine, [&] { result = scriptEngine.execute (code); });
    if (! finished)
        result = juce::Result::fail (CScriptThread::getDepthErrorText());

    if (result.wasOk())
        return true;

    lastError = result.getErrorMessage();
    juce::Logger::writeToLog ("Script error: " + lastError);
    return false;
}

void CScriptEngine::registerNativeObject (const juce::String& objectName, juce::DynamicObject::Ptr object)
{
    if (objectName.isEmpty() || object == nullptr)
        return;

    if (! nativeObjects.contains (objectName))
        nativeObjectOrder.add (objectName);
    nativeObjects.set (objectName, object);
    scriptEngine.registerNativeObject (objectName, object.get());
}

juce::Result CScriptEngine::addController (const juce::String& controllerName, const juce::String& code)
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

    const auto result = controller->setCode (code);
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
            controllers.remove (i);
            CEngine::getInstance()->setChanged (true);
            return;
        }
    }
}

juce::Array<CController*> CScriptEngine::getControllers() const
{
    juce::Array<CController*> list;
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
        codes->setProperty (controller->getName(), controller->getCode());

    auto* scripts = new juce::DynamicObject();
    scripts->setProperty ("controllers", juce::var (codes));
    return juce::var (scripts);
}

bool CScriptEngine::fromJSON (const juce::var& scripts)
{
    controllers.clear();

    if (auto* codes = scripts["controllers"].getDynamicObject())
        for (auto& member : codes->getProperties())
            addController (member.name.toString(), member.value.isString() ? member.value.toString() : juce::String());

    return true;
}
