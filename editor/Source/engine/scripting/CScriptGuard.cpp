/*
 * Protects the JavaScript engine from input that would exhaust the stack or memory inside JUCE's
 * own code. checkCode scans source text for its length, bracket depth and runs of prefix operators
 * before anything parses it. installSafeNatives swaps several built-ins for wrappers that first
 * check their input, using checkCode or whyNotWritable (a ValueWalk), and call stopCurrentScripts
 * instead of going on. The split, eval and exec wrappers keep the natives the engine had when they
 * were installed. releaseValues takes an engine's globals apart iteratively, so that destroying
 * them afterwards does not recurse deeply.
 */
#include "CScriptGuard.h"

#include "CScriptThread.h"

#include <vector>

namespace
{
using Args = const juce::var::NativeFunctionArgs&;

// Values a checked native walks before it calls the value too large: JUCE's writer and copier would
// expand a value that holds the same array twice at every level without end.
constexpr int maxValueNodes = 1 << 20;

juce::String lineOf (const juce::String& code, int charIndex)
{
    int line = 1;
    auto p = code.getCharPointer();
    for (int i = 0; i < charIndex && ! p.isEmpty(); ++i, ++p)
        if (*p == '\n')
            ++line;
    return juce::String (line);
}

struct ValueWalk
{
    // Holds only the containers on the current branch, so a shared array reached through two
    // branches is not "holds itself", but it counts toward nodes each time.
    juce::Array<const void*> path;
    int nodes = 0;

    // Empty when the value can be written; otherwise why not.
    juce::String check (const juce::var& value)
    {
        const void* container = nullptr;
        if (auto* array = value.getArray())
            container = array;
        else if (auto* object = value.getDynamicObject())
            container = object;
        if (container == nullptr)
            return {};

        if (path.contains (container))
            return "the value holds itself";
        // The test comes before the container is added, so a container with maxValueDepth
        // containers above it is refused.
        if (path.size() >= CScriptGuard::maxValueDepth)
            return "the value nests deeper than " + juce::String (CScriptGuard::maxValueDepth) + " levels";
        // Counts containers only, over the whole walk, including repeats of shared ones; plain
        // values cost nothing.
        if (++nodes > maxValueNodes)
            return "the value is too large";

        path.add (container);
        juce::String why;
        if (auto* array = value.getArray())
        {
            for (const auto& element : *array)
                if ((why = check (element)).isNotEmpty())
                    break;
        }
        else if (auto* object = value.getDynamicObject())
        {
            for (const auto& property : object->getProperties())
                if ((why = check (property.value)).isNotEmpty())
                    break;
        }
        // Popped on every return path, so sibling branches see the right ancestors.
        path.removeLast();
        return why;
    }
};

// Stops the script with the reason when the value cannot be walked; true when it can.
bool walkable (const juce::var& value, const char* function)
{
    const auto why = CScriptGuard::whyNotWritable (value);
    if (why.isEmpty())
        return true;
    // The caller gets false and returns undefined; the script itself is stopped rather than given
    // a script error.
    CScriptThread::stopCurrentScripts (juce::String ("Script stopped: ") + function + ": " + why);
    return false;
}

juce::var argument (Args args, int index)
{
    return index < args.numArguments ? args.arguments[index] : juce::var();
}

// A native function of the engine as it is now, so a checked one can hand the call on.
juce::var::NativeFunction nativeOf (const juce::var& holder)
{
    // Callers compare the result with nullptr to tell that there was no native to wrap.
    return holder.isMethod() ? holder.getNativeFunction() : juce::var::NativeFunction();
}
} // namespace

juce::Result CScriptGuard::checkCode (const juce::String& code)
{
    // Measured in UTF-8 bytes, not characters; the size in the message is truncated to whole KB.
    if (code.getNumBytesAsUTF8() > (size_t) maxCodeBytes)
        return juce::Result::fail ("Script refused: longer than " + juce::String (maxCodeBytes / 1024) + " KB");

    // index counts characters, not bytes, which matches how lineOf walks the text.
    int depth = 0, operatorRun = 0, index = 0;
    auto p = code.getCharPointer();
    auto refuseAt = [&code] (int at, const juce::String& what)
    {
        return juce::Result::fail ("Script refused: line " + lineOf (code, at) + ": " + what);
    };

    while (! p.isEmpty())
    {
        const auto c = *p;

        // Skipping literals keeps brackets and operators inside strings out of the counts; a
        // backslash also skips the next character, so an escaped quote does not end the string.
        if (c == '"' || c == '\'')
        {
            // A string literal ends at its quote or at the end of the line.
            ++p; ++index;
            while (! p.isEmpty() && *p != c && *p != '\n')
            {
                if (*p == '\\' && ! (p + 1).isEmpty())
                {
                    ++p; ++index;
                }
                ++p; ++index;
            }
            if (! p.isEmpty())
            {
                ++p; ++index;
            }
            // A string literal is an operand, so it ends a run of prefix operators.
            operatorRun = 0;
            continue;
        }

        if (c == '/' && p[1] == '/')
        {
            while (! p.isEmpty() && *p != '\n')
            {
                ++p; ++index;
            }
            // Comments, like whitespace, leave operatorRun as it is.
            continue;
        }

        if (c == '/' && p[1] == '*')
        {
            p += 2; index += 2;
            while (! p.isEmpty() && ! (*p == '*' && p[1] == '/'))
            {
                ++p; ++index;
            }
            if (! p.isEmpty())
            {
                p += 2; index += 2;
            }
            continue;
        }

        if (c == '(' || c == '[' || c == '{')
        {
            if (++depth > maxNestingDepth)
                return refuseAt (index, "brackets nested deeper than " + juce::String (maxNestingDepth) + " levels");
        }
        else if (c == ')' || c == ']' || c == '}')
        {
            // Stray closing brackets stop at zero, so they cannot bank depth for later openers.
            depth = juce::jmax (0, depth - 1);
        }

        // The parser recurses once per prefix operator too.
        if (c == '!' || c == '~' || c == '+' || c == '-')
        {
            // Counts !, ~, + and - in a row, with only whitespace between them. For example, "a +
            // - -b" makes a run of 3; any other character resets it.
            if (++operatorRun > maxNestingDepth)
                return refuseAt (index, "more than " + juce::String (maxNestingDepth) + " operators in a row");
        }
        else if (! juce::CharacterFunctions::isWhitespace (c))
        {
            operatorRun = 0;
        }

        ++p; ++index;
    }

    return juce::Result::ok();
}

juce::String CScriptGuard::whyNotWritable (const juce::var& value)
{
    ValueWalk walk;
    return walk.check (value);
}

void CScriptGuard::installSafeNatives (juce::JavascriptEngine& engine)
{
    // JUCE hands its globals out as const only; they are the engine's own, and the engine is not running.
    auto& globals = const_cast<juce::NamedValueSet&> (engine.getRootObjectProperties());

    // Each built-in is replaced only if the engine has it.
    if (auto* json = globals["JSON"].getDynamicObject())
    {
        json->setMethod ("stringify", [] (Args args) -> juce::var
        {
            const auto value = argument (args, 0);
            // A self-holding, too deep or too large value stops the script and gives undefined
            // instead of being written.
            return walkable (value, "JSON.stringify") ? juce::var (juce::JSON::toString (value)) : juce::var::undefined();
        });
    }

    if (auto* object = globals["Object"].getDynamicObject())
    {
        object->setMethod ("dump", [] (Args args) -> juce::var
        {
            if (walkable (args.thisObject, "Object.dump"))
            {
                DBG (juce::JSON::toString (args.thisObject));
            }
            return juce::var::undefined();
        });
        object->setMethod ("clone", [] (Args args) -> juce::var
        {
            return walkable (args.thisObject, "Object.clone") ? args.thisObject.clone() : juce::var::undefined();
        });
    }

    globals.set ("trace", juce::var (juce::var::NativeFunction ([] (Args args) -> juce::var
    {
        if (walkable (args.thisObject, "trace"))
            juce::Logger::outputDebugString (juce::JSON::toString (args.thisObject));
        return juce::var::undefined();
    })));

    if (auto* string = globals["String"].getDynamicObject())
    {
        // The engine's own split is kept and called once the count passes.
        const auto split = nativeOf (string->getProperty ("split"));
        if (split != nullptr)
        {
            string->setMethod ("split", [split] (Args args) -> juce::var
            {
                const auto text = args.thisObject.toString();
                const auto separator = argument (args, 0).toString();
                // An upper bound on the pieces: one per character for an empty separator,
                // otherwise one plus each occurrence of the separator's first character. For
                // example, "a,b,c" split on "," gives 3.
                juce::int64 pieces = 1;
                if (separator.isEmpty())
                    pieces = text.length();
                else
                    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
                        pieces += (*p == separator[0]) ? 1 : 0;

                if (pieces > maxSplitPieces)
                {
                    CScriptThread::stopCurrentScripts ("Script stopped: String.split would make " + juce::String (pieces)
                                                       + " pieces (at most " + juce::String (maxSplitPieces) + ")");
                    return juce::var::undefined();
                }
                return split (args);
            });
        }
    }

    // Code built at run time is checked like code given from outside.
    for (auto* name : { "eval", "exec" })
    {
        // A missing eval or exec is left missing rather than added.
        const auto original = nativeOf (globals[name]);
        if (original == nullptr)
            continue;
        const juce::String function (name);
        globals.set (name, juce::var (juce::var::NativeFunction ([original, function] (Args args) -> juce::var
        {
            // The runtime text is converted to a string and meets the same limits as code from
            // outside; a refusal stops the whole script, not just this call.
            const auto check = checkCode (argument (args, 0).toString());
            if (check.failed())
            {
                CScriptThread::stopCurrentScripts (check.getErrorMessage() + " (" + function + ")");
                return juce::var::undefined();
            }
            return original (args);
        })));
    }
}

void CScriptGuard::releaseValues (juce::JavascriptEngine& engine, const juce::Array<juce::DynamicObject*>& keep)
{
    std::vector<juce::var> pending;
    // Starts from every global of the engine, registered objects included; those are then skipped
    // by the keep test.
    for (const auto& global : engine.getRootObjectProperties())
        pending.push_back (global.value);

    // Each container gives its elements to the list and is emptied: what it held dies later, from the
    // list, never from inside another value's destructor.
    while (! pending.empty())
    {
        // Moved out before pop_back, so this reference keeps the value alive while its contents go
        // onto the list.
        const auto value = std::move (pending.back());
        pending.pop_back();

        if (auto* array = value.getArray())
        {
            for (const auto& element : *array)
                pending.push_back (element);
            // Emptying the array leaves the list holding its elements, so they are destroyed one
            // at a time from the list.
            array->clearQuick();
        }
        else if (auto* object = value.getDynamicObject())
        {
            // Kept objects are neither emptied nor entered, so whatever they hold stays intact.
            if (keep.contains (object))
                continue;
            for (const auto& property : object->getProperties())
                pending.push_back (property.value);
            // The values dropped here already have copies in pending, so their destruction waits
            // until those copies go.
            object->clear();
        }
    }
}
