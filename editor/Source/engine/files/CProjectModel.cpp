/*
 * Converts between the engine's show model and a project JSON object. write fills the object with
 * the scalar settings, the show's ids and name, the interfaces' settings and one id-keyed map per
 * kind, with the scripts last. read runs readModel with the engine's loading flag raised, then
 * hands the scripts to the script engine once that flag is down again. readModel reads the kinds
 * in the order their checks need: profiles before fixtures and cue lists before executers, because
 * the later entries are checked against what is already in the engine. A broken entry is listed in
 * the returned problems and skipped; it does not stop the read.
 */
#include "CProjectModel.h"

#include "CArtNetInterface.h"
#include "CDMXInterface.h"
#include "CEngine.h"
#include "CScriptEngine.h"
#include "JSONNumbers.h"

namespace
{
// Lowers the loading flag however the read ends.
struct LoadingGuard
{
    explicit LoadingGuard (CEngine& e) : engine (e) { engine.setLoading (true); }
    ~LoadingGuard() { engine.setLoading (false); }
    CEngine& engine;
};

// Builds an object whose property names are the decimal ids; an entry whose weak reference is
// gone, or whose toJSON gives void, is left out.
template <class T>
juce::var mapToJSON (const juce::Array<juce::WeakReference<T>>& objects)
{
    auto* map = new juce::DynamicObject();
    // Wrapping the new object in a var at once hands its lifetime to the var's reference count.
    juce::var result (map);
    for (auto& ref : objects)
        if (auto* object = ref.get())
            if (auto json = object->toJSON(); ! json.isVoid())
                map->setProperty (juce::String (object->getID()), json);
    return result;
}

// The object under a key, or nothing (listed as a problem when the key holds something else).
juce::DynamicObject* objectAt (const juce::var& project, const char* key, juce::StringArray& problems)
{
    const auto& value = project[key];
    if (value.isVoid())
        return nullptr;
    if (auto* map = value.getDynamicObject())
        return map;
    // A present key of any other type, an array too, is listed and then read as if absent.
    problems.add (juce::String ("\"") + key + "\" is not an object: skipped");
    return nullptr;
}

// The prefix of an entry's problem, e.g. key "fixtures" and name "12" give "fixtures" entry "12"
// with those quotes.
juce::String where (const char* key, const juce::Identifier& name)
{
    return juce::String ("\"") + key + "\" entry \"" + name.toString() + "\"";
}

// Reads each entry of a kind with make (id, value) -> new object, then add (engine, object, value);
// refusals are listed.
template <class T, class Make, class Add>
void readKind (CEngine& engine, const juce::var& project, const char* key, juce::StringArray& problems,
               Make make, Add add)
{
    auto* map = objectAt (project, key, problems);
    if (map == nullptr)
        return;

    for (auto& property : map->getProperties())
    {
        // Only the leading digits count, so a name "12abc" reads as id 12.
        const auto id = CProjectModel::idFromName (property.name.toString());
        if (! id)
        {
            problems.add (where (key, property.name) + ": the name holds no id, skipped");
            continue;
        }
        if (property.value.getDynamicObject() == nullptr)
        {
            problems.add (where (key, property.name) + ": not an object, skipped");
            continue;
        }

        // make may refuse an entry by returning null, listing its own problem; nothing more is
        // added here.
        std::unique_ptr<T> object (make (*id, property.value));
        if (object == nullptr)
            continue;
        // The weak reference tells whether add kept the object: if it is gone afterwards, the
        // entry is listed as having a taken id. Ownership passes to add on release.
        juce::WeakReference<T> added (object.get());
        add (engine, object.release(), property.value);
        if (added == nullptr)
            problems.add (where (key, property.name) + ": the id is taken, skipped");
    }
}
} // namespace

std::optional<int> CProjectModel::idFromName (const juce::String& name)
{
    juce::int64 id = 0;
    int digits = 0;
    for (auto p = name.getCharPointer(); p.isDigit(); ++p, ++digits)
    {
        // The bound is checked after every digit, so the int64 never holds more than INT_MAX * 10
        // + 9 and cannot overflow; "2147483648" gives nothing.
        id = id * 10 + (*p - '0');
        if (id > INT_MAX)
            return std::nullopt;
    }
    // A name starting with no digit ("abc", "-3", " 5") or only zeros ("000") gives nothing.
    if (digits == 0 || id <= 0)
        return std::nullopt;
    return (int) id;
}

void CProjectModel::write (CEngine& engine, juce::DynamicObject* project, bool fixturesOnly)
{
    // Without an object to fill, nothing is written.
    if (project == nullptr)
        return;

    auto& programmer = engine.getProgrammer();
    project->setProperty ("master", engine.getMaster());
    project->setProperty ("speed", engine.getSpeed());
    project->setProperty ("programmerTime", programmer.programmerTime);
    project->setProperty ("cueTime", programmer.cueTime);
    // The show's ids and name before any object: a look through many files reads only their heads
    // (CProjectHead).
    if (engine.getProjectID().isNotEmpty())
        project->setProperty ("projectID", engine.getProjectID());
    if (engine.getProjectName().isNotEmpty())
        project->setProperty ("projectName", engine.getProjectName());
    // Written even when empty, unlike the id and name above.
    project->setProperty ("projectUniqueID", engine.getProjectUniqueID());

    auto* settings = new juce::DynamicObject();
    project->setProperty ("settings", juce::var (settings));
    // Every interface writes into the one shared "settings" object.
    for (auto* output : engine.getInterfaces())
        output->toJSON (settings);

    project->setProperty ("profiles", mapToJSON (engine.getProfiles()));
    project->setProperty ("fixtures", mapToJSON (engine.getFixtures()));
    // With fixturesOnly the object keeps the profiles, fixtures and scripts but none of groups
    // through layouts.
    if (! fixturesOnly)
    {
        project->setProperty ("groups", mapToJSON (engine.getGroups()));
        project->setProperty ("presets", mapToJSON (engine.getPresets()));
        project->setProperty ("effects", mapToJSON (engine.getEffects()));
        project->setProperty ("sequences", mapToJSON (engine.getSequences()));
        project->setProperty ("cuelists", mapToJSON (engine.getCueLists()));
        project->setProperty ("executers", mapToJSON (engine.getExecuters()));
        project->setProperty ("layouts", mapToJSON (engine.getLayouts()));
    }
    project->setProperty ("scripts", CScriptEngine::getInstance()->toJSON());
}

juce::StringArray CProjectModel::read (CEngine& engine, const juce::var& project)
{
    juce::StringArray problems;
    // The engine is left untouched here: no loading flag, no model read, no scripts.
    if (project.getDynamicObject() == nullptr)
    {
        problems.add ("The project is not an object: nothing loaded");
        return problems;
    }

    readModel (engine, project, problems);

    // The scripts run once the model is complete and the output runs again: the render and the sends go
    // on for the up to 3 s they may take.
    const auto scripts = objectAt (project, "scripts", problems) != nullptr ? project["scripts"] : juce::var();
    CScriptEngine::getInstance()->fromJSON (scripts, &problems);
    return problems;
}

void CProjectModel::readModel (CEngine& engine, const juce::var& project, juce::StringArray& problems)
{
    // The guard lives to the end of readModel, so the flag is still up during updatePatch.
    const LoadingGuard guard (engine);

    // A present value that readDouble refuses is listed with the fallback it names; the value
    // itself comes from readFloat with that same fallback.
    auto number = [&problems, &project] (const char* key, float fallback)
    {
        const auto& value = project[key];
        if (! value.isVoid() && ! JSONNumbers::readDouble (value))
            problems.add (juce::String ("\"") + key + "\" is not a number: read as "
                          + juce::String (fallback));
        return JSONNumbers::readFloat (value, fallback);
    };
    // An absent key reads as the empty text; a present non-string is listed and also read as
    // empty.
    auto text = [&problems, &project] (const char* key)
    {
        const auto& value = project[key];
        if (! value.isVoid() && ! value.isString())
        {
            problems.add (juce::String ("\"") + key + "\" is not text: read as empty");
            return juce::String();
        }
        return value.toString();
    };

    engine.setMaster (number ("master", 0.0f), true, nullptr);
    engine.setSpeed (number ("speed", 60.0f), true, nullptr);
    // Checked on the speed the engine kept, so a read value such as 0.5 or 0 ends as 60.
    if (engine.getSpeed() < 1.0f)
        engine.setSpeed (60.0f, true, nullptr);

    engine.getProgrammer().setProgrammerTime (number ("programmerTime", 0.0f));
    engine.getProgrammer().setCueTime (number ("cueTime", 0.0f));

    engine.setProjectID (text ("projectID"));
    engine.setProjectName (text ("projectName"));
    engine.setProjectUniqueID (text ("projectUniqueID"));

    // Every interface still reads, given void when "settings" is missing or not an object.
    const auto settings = objectAt (project, "settings", problems) != nullptr ? project["settings"] : juce::var();
    for (auto* output : engine.getInterfaces())
        output->fromJSON (settings);

    // A refused profile is not added: saved again it would be written as null, and its fixtures lost.
    readKind<CProfile> (engine, project, "profiles", problems,
                        [&problems] (int id, const juce::var& v) -> CProfile*
                        {
                            // A profile that fails its own read is listed with its error and
                            // returned as null, so readKind adds nothing further.
                            std::unique_ptr<CProfile> profile (new CProfile (v, id));
                            if (! profile->wasRead())
                            {
                                problems.add ("\"profiles\" entry \"" + juce::String (id) + "\": "
                                              + profile->getReadError() + ", skipped");
                                return nullptr;
                            }
                            return profile.release();
                        },
                        [] (CEngine& e, CProfile* o, const juce::var&) { e.addProfile (o); });

    // Read after profiles because each fixture looks its profile up in the engine: a fixture whose
    // profile was missing or refused is skipped.
    readKind<CFixture> (engine, project, "fixtures", problems,
                        [&engine, &problems] (int id, const juce::var& v) -> CFixture*
                        {
                            std::unique_ptr<CFixture> fixture (new CFixture (id, v));
                            // The id checked is the one the fixture read from its value.
                            if (engine.getProfile (fixture->getProfileID()) == nullptr)
                            {
                                problems.add ("\"fixtures\" entry \"" + juce::String (id) + "\": profile "
                                              + juce::String (fixture->getProfileID()) + " is missing, skipped");
                                return nullptr;
                            }
                            return fixture.release();
                        },
                        [] (CEngine& e, CFixture* o, const juce::var&) { e.addFixture (o); });

    // These kinds are made from their value unchecked; only a taken id refuses one.
    readKind<CGroup> (engine, project, "groups", problems,
                      [] (int id, const juce::var& v) { return new CGroup (id, v); },
                      [] (CEngine& e, CGroup* o, const juce::var&) { e.addGroup (o); });
    readKind<CPreset> (engine, project, "presets", problems,
                       [] (int id, const juce::var& v) { return new CPreset (id, v); },
                       [] (CEngine& e, CPreset* o, const juce::var&) { e.addPreset (o); });
    readKind<CEffect> (engine, project, "effects", problems,
                       [] (int id, const juce::var& v) { return new CEffect (id, v); },
                       [] (CEngine& e, CEffect* o, const juce::var&) { e.addEffect (o); });
    readKind<CSequence> (engine, project, "sequences", problems,
                         [] (int id, const juce::var& v) { return new CSequence (id, v); },
                         [] (CEngine& e, CSequence* o, const juce::var&) { e.addSequence (o); });

    // A cue list reads its value only once it is in the engine: its cues look their list up there.
    readKind<CCueList> (engine, project, "cuelists", problems,
                        [] (int id, const juce::var&) { return new CCueList (id); },
                        [] (CEngine& e, CCueList* o, const juce::var& v)
                        {
                            // fromJSON runs only on a cue list the engine kept, so a refused
                            // duplicate's value is never read.
                            juce::WeakReference<CCueList> added (o);
                            e.addCueList (o);
                            if (auto* kept = added.get())
                                kept->fromJSON (v);
                        });

    // Executers are not created here: each entry updates the engine's executer with that id, and
    // an id with none is listed.
    if (auto* map = objectAt (project, "executers", problems))
    {
        for (auto& property : map->getProperties())
        {
            const auto id = idFromName (property.name.toString());
            auto* executer = id ? engine.getExecuter (*id).get() : nullptr;
            if (executer == nullptr || property.value.getDynamicObject() == nullptr)
            {
                // A name with no id also counts as no such executer.
                problems.add (where ("executers", property.name)
                              + (executer == nullptr ? ": no such executer, skipped" : ": not an object, skipped"));
                continue;
            }
            executer->fromJSON (property.value);
            const int cueListID = executer->getCueListID();
            // Checked after the executer has read its value, against the cue lists already read; 0
            // or less means no list, e.g. an executer set to list 7 with no cue list 7 is set to 0
            // and listed.
            if (cueListID > 0 && engine.getCueList (cueListID) == nullptr)
            {
                executer->setCueList (0);
                problems.add (where ("executers", property.name) + ": cue list " + juce::String (cueListID)
                              + " is missing, unassigned");
            }
        }
    }

    readKind<CLayout> (engine, project, "layouts", problems,
                       [] (int id, const juce::var& v) { return new CLayout (id, v); },
                       [] (CEngine& e, CLayout* o, const juce::var&) { e.addLayout (o); });

    // The patch is rebuilt once, after every fixture has been read.
    engine.updatePatch();
}
