#pragma once

#include <juce_core/juce_core.h>

// What keeps a script from taking the console down, outside JUCE's interpreter: code is checked before
// JUCE parses it (its parser recurses once per bracket, paren or brace), JUCE's natives that recurse
// through a value or build one without bound are replaced by checked ones, and an engine's values are
// taken apart without recursion before the engine goes.
class CScriptGuard
{
public:
    // Scripts are a few kilobytes; anything near these is no script an operator wrote.
    static constexpr int maxCodeBytes = 512 * 1024;
    static constexpr int maxNestingDepth = 256;
    // Values nested deeper than this are not written, compared or copied by the checked natives.
    static constexpr int maxValueDepth = 256;
    // The most pieces String.split may make.
    static constexpr int maxSplitPieces = 1 << 20;

    // Fails with the reason (and the line of the first bracket too deep) when the code is too long or
    // nests its brackets, parens and braces too deep.
    static juce::Result checkCode (const juce::String& code);

    // Replaces JSON.stringify, Object.dump, Object.clone, trace, String.split, eval and exec in the engine
    // by checked versions: a value that holds itself or nests too deep, too many pieces, or code that
    // checkCode refuses stop the script with the reason.
    static void installSafeNatives (juce::JavascriptEngine& engine);

    // Empties every array and object the engine's globals reach, one at a time, so that destroying the
    // engine afterwards recurses through nothing and frees values that hold themselves. The objects given
    // (registered natives shared with other engines) are left as they are.
    static void releaseValues (juce::JavascriptEngine& engine, const juce::Array<juce::DynamicObject*>& keep);

    // Why the value cannot be written or copied (it holds itself, or nests too deep); empty when it can.
    static juce::String whyNotWritable (const juce::var& value);

private:
    CScriptGuard() = delete;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CScriptGuard)
};
