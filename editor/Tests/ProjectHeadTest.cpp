/*
 * Tests the reader that takes only the start of a show's text, which may be cut anywhere, and
 * gives the top-level members it finds there. Two helpers turn found and expected values into JSON
 * text held in an optional, so that a missing member, a null and a string all compare differently.
 * A table of texts covers layout, escapes, UTF-8 repair, nesting, repeated keys, cuts and broken
 * syntax; the demo show cut at growing lengths is checked against a whole read by CJSONText; and
 * files are read with only their head taken, refusing anything that is not a regular file.
 */
#include "CJSONText.h"
#include "CProjectHead.h"
#include "DemoShow.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/stat.h>

namespace
{
// A member's value as text to compare, or nothing when the member is not there.
std::optional<std::string> member (const juce::var& members, const char* key)
{
    // A missing member gives nullopt, which keeps it apart from a member that holds null, whose
    // text is "null".
    if (! members.hasProperty (key))
        return std::nullopt;
    // A string is compared with its quotes and escapes, so the number 17 and the string "17"
    // differ.
    return juce::JSON::toString (members[key], true).toStdString();
}

// The expected form of a string member: the UTF-8 bytes written as a JSON string, so "ab12"
// becomes the text "ab12" with its quotes.
std::optional<std::string> text (const std::string& value) { return juce::JSON::toString (juce::String::fromUTF8 (value.c_str()), true).toStdString(); }

// What the head of each text gives for the path a copy was made for and the show's id. Only the text's
// top-level members count, each read as the project's reader reads it, and only when it ends in the head.
TEST (ProjectHead, FindsTopLevelMembersThatEndInTheHead)
{
    // isObject is whether any object comes out at all; from and id are the two members' expected
    // texts.
    struct Case
    {
        const char* what;
        std::string head;
        bool isObject;
        std::optional<std::string> from, id;
    };
    // A member counts only once the comma or closing brace after it lies inside the text. Values
    // of any kind but containers are kept, the last repeat of a key decides, and a text broken
    // before its cut gives no object at all, even when the wanted keys appear in it.
    const Case cases[] = {
        { "as the console writes it",
          R"({"cookie":"tavlodmx","version":197382,"autoSavedFrom":"/shows/a.dmx","window":"1 2 3 4","projectUniqueID":"ab12"})",
          true, text ("/shows/a.dmx"), text ("ab12") },
        { "blanks between the parts",
          " \n{ \"autoSavedFrom\"\t:  \"/shows/a.dmx\" ,\r\n \"projectUniqueID\" : \"ab12\" \n}",
          true, text ("/shows/a.dmx"), text ("ab12") },
        { "escaped path",
          R"({"autoSavedFrom":"/shows/\"quoted\" back\\slash\/x \u00e9t\u00e9 \ud83c\udfad.dmx"})",
          true, text ("/shows/\"quoted\" back\\slash/x \xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xad.dmx"), std::nullopt },
        { "path in plain UTF-8",
          "{\"autoSavedFrom\":\"/shows/\xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xad.dmx\"}",
          true, text ("/shows/\xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xad.dmx"), std::nullopt },
        { "escaped key", R"({"auto\u0053avedFrom":"/shows/a.dmx"})", true, text ("/shows/a.dmx"), std::nullopt },
        { "broken UTF-8 is repaired as a whole read repairs it",
          "{\"window\":\"\xff\xfe\",\"autoSavedFrom\":\"/shows/\xc3(\xed\xa0\x80.dmx\",\"projectUniqueID\":\"ab12\"}",
          true, text ("/shows/\xef\xbf\xbd(\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd.dmx"), text ("ab12") },
        { "key inside an object",
          R"({"settings":{"autoSavedFrom":"/nested.dmx","projectUniqueID":"nested"},"cookie":"tavlodmx"})",
          true, std::nullopt, std::nullopt },
        { "key inside an array, brackets in its strings",
          R"({"list":[{"autoSavedFrom":"/x"},"}","{","]",'"]'],"projectUniqueID":"ab12"})",
          true, std::nullopt, text ("ab12") },
        { "key inside a string value",
          R"({"window":"\",\"autoSavedFrom\":\"/fake.dmx","projectUniqueID":"ab12"})",
          true, std::nullopt, text ("ab12") },
        { "value in single quotes", R"({"window":'a"b',"autoSavedFrom":'/shows/a.dmx'})", true, text ("/shows/a.dmx"), std::nullopt },
        { "key holds no string", R"({"autoSavedFrom":17,"projectUniqueID":null})", true, std::string ("17"), std::string ("null") },
        { "key holds an object", R"({"autoSavedFrom":{"path":"/x"},"projectUniqueID":"ab12"})", true, std::nullopt, text ("ab12") },
        { "repeated key: the last wins", R"({"projectUniqueID":"first","projectUniqueID":"last"})", true, std::nullopt, text ("last") },
        { "repeated key, the last an array", R"({"projectUniqueID":"ab12","projectUniqueID":[]})", true, std::nullopt, std::nullopt },
        { "repeated key, the last an object", R"({"autoSavedFrom":"/x","autoSavedFrom":{"a":1},"projectUniqueID":"ab12"})",
          true, std::nullopt, text ("ab12") },
        { "repeated key, a container then a value", R"({"projectUniqueID":{"a":1},"projectUniqueID":"ab12"})", true, std::nullopt, text ("ab12") },
        { "repeated key, a value, a container, a value", R"({"projectUniqueID":"a","projectUniqueID":[1],"projectUniqueID":"b"})",
          true, std::nullopt, text ("b") },
        { "repeated key, escaped, the last a container", R"({"projectUniqueID":"ab12","project\u0055niqueID":[]})", true, std::nullopt, std::nullopt },
        { "repeated key only inside the container", R"({"projectUniqueID":"ab12","settings":{"projectUniqueID":[]}})", true, std::nullopt, text ("ab12") },
        { "repeated key, the last cut inside a container", R"({"projectUniqueID":"ab12","projectUniqueID":[1,2)", true, std::nullopt, std::nullopt },
        { "repeated key, the last cut inside a value", R"({"projectUniqueID":"ab12","projectUniqueID":"cd)", true, std::nullopt, std::nullopt },
        { "repeated key, cut before the last value", R"({"projectUniqueID":"ab12","projectUniqueID":)", true, std::nullopt, std::nullopt },
        { "missing key", R"({"cookie":"tavlodmx","version":197382,"projectUniqueID":"ab12"})", true, std::nullopt, text ("ab12") },
        { "empty object", "{}", true, std::nullopt, std::nullopt },
        { "cut inside the path", R"({"projectUniqueID":"ab12","autoSavedFrom":"/shows/a.d)", true, std::nullopt, text ("ab12") },
        { "cut after the path's closing quote", R"({"projectUniqueID":"ab12","autoSavedFrom":"/shows/a.dmx")", true, std::nullopt, text ("ab12") },
        { "cut inside a number", R"({"projectUniqueID":"ab12","version":1973)", true, std::nullopt, text ("ab12") },
        { "cut inside an escape", R"({"projectUniqueID":"ab12","autoSavedFrom":"/shows/\)", true, std::nullopt, text ("ab12") },
        { "cut inside a key", R"({"projectUniqueID":"ab12","autoSav)", true, std::nullopt, text ("ab12") },
        { "cut inside an object before the key", R"({"settings":{"a":[1,2,{"autoSavedFrom":"/x"},)", true, std::nullopt, std::nullopt },
        { "cut before anything", "{", true, std::nullopt, std::nullopt },
        { "trailing comma", R"({"projectUniqueID":"ab12",})", true, std::nullopt, text ("ab12") },
        { "after the object", R"({"projectUniqueID":"ab12"} "autoSavedFrom":"/x")", true, std::nullopt, text ("ab12") },
        { "empty text", "", false, std::nullopt, std::nullopt },
        { "blanks only", " \n\t", false, std::nullopt, std::nullopt },
        { "an array", R"(["autoSavedFrom","/x"])", false, std::nullopt, std::nullopt },
        { "byte order mark", "\xef\xbb\xbf{\"projectUniqueID\":\"ab12\"}", false, std::nullopt, std::nullopt },
        { "key without quotes", R"({projectUniqueID:"ab12"})", false, std::nullopt, std::nullopt },
        { "colon missing", R"({"window" "x","projectUniqueID":"ab12"})", false, std::nullopt, std::nullopt },
        { "value missing", R"({"window":,"projectUniqueID":"ab12"})", false, std::nullopt, std::nullopt },
        { "broken value", R"({"window":tru,"projectUniqueID":"ab12"})", false, std::nullopt, std::nullopt },
        { "two values", R"({"window":"a" "b","projectUniqueID":"ab12"})", false, std::nullopt, std::nullopt },
        { "empty key", R"({"":1,"projectUniqueID":"ab12"})", false, std::nullopt, std::nullopt },
        { "brackets that do not pair", R"({"settings":{"a":[1}],"projectUniqueID":"ab12"})", false, std::nullopt, std::nullopt },
        { "a stray closing bracket", R"({"window":"x"],"projectUniqueID":"ab12"})", false, std::nullopt, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The reader takes a pointer and a length, so the text needs no terminator and the length
        // alone sets the cut.
        const auto members = CProjectHead::parse (c.head.data(), c.head.size());
        // ASSERT stops a case whose kind is wrong, and the message prints what was found instead.
        ASSERT_EQ (c.isObject, members.getDynamicObject() != nullptr) << juce::JSON::toString (members, true);
        EXPECT_EQ (c.from, member (members, "autoSavedFrom"));
        EXPECT_EQ (c.id, member (members, "projectUniqueID"));
    }
}

// The head of a real show cut anywhere: every member found is the one a whole read gives, none is lost
// as the cut moves on, and the whole text gives every member that holds a single value.
TEST (ProjectHead, EveryCutOfARealShowGivesMembersAsTheWholeReadDoes)
{
    // The whole show, parsed by the full reader, is what every cut is measured against.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (DemoShow::file().loadFileAsData (bytes));
    juce::var whole;
    ASSERT_TRUE (CJSONText::parse (bytes.getData(), bytes.getSize(), whole).wasOk());
    juce::NamedValueSet singleValues;
    // Only members that are neither objects nor arrays are expected from a head.
    for (const auto& property : whole.getDynamicObject()->getProperties())
        if (! property.value.isObject() && ! property.value.isArray())
            singleValues.set (property.name, property.value);
    // The show must hold an id, so that the most used member is covered.
    ASSERT_TRUE (singleValues.contains ("projectUniqueID"));

    const auto* text = static_cast<const char*> (bytes.getData());
    juce::StringArray foundBefore;
    // Every cut near the start, where the single values lie, then a cut every few hundred bytes and the end.
    for (size_t cut = 0;; cut = juce::jmin (bytes.getSize(), cut + (cut < 1024 ? 1 : 997)))
    {
        SCOPED_TRACE (cut);
        const auto members = CProjectHead::parse (text, cut);
        // A cut of 0 bytes gives no object; every longer cut must give one.
        ASSERT_EQ (cut > 0, members.getDynamicObject() != nullptr);
        juce::StringArray found;
        if (auto* object = members.getDynamicObject())
            for (const auto& property : object->getProperties())
            {
                found.add (property.name.toString());
                // A member that the whole read lacks gives void here and also fails the next
                // check.
                EXPECT_EQ (juce::JSON::toString (singleValues[property.name]), juce::JSON::toString (property.value))
                    << property.name.toString();
                EXPECT_TRUE (singleValues.contains (property.name)) << property.name.toString();
            }
        // Members found at a shorter cut must still be there at this one, so that none is lost as
        // the cut grows.
        for (const auto& name : foundBefore)
            EXPECT_TRUE (found.contains (name)) << name;
        foundBefore = found;
        if (cut == bytes.getSize())
            break;
    }
    // After the last round, foundBefore holds what the whole text gave, which must include every
    // single value.
    for (const auto& property : singleValues)
        EXPECT_TRUE (foundBefore.contains (property.name.toString())) << property.name.toString();
}

// From a file only the head is read: a large file whose bulk lies past the head gives its members (even when
// that bulk would not parse), and what is not a regular file is refused without waiting.
TEST (ProjectHead, ReadsOnlyTheHeadOfARegularFile)
{
    const auto folder = TestHelpers::makeTemporaryFolder ("project-head");
    const std::string start = R"({"cookie":"tavlodmx","autoSavedFrom":"/shows/a.dmx","projectUniqueID":"ab12","bulk":")";

    const auto large = folder.getChildFile ("large.dmx");
    // The bulk string alone is maxBytes long, so everything after the three members, its close and
    // the brackets that would not parse, lies past the part that is read.
    std::string bytes = start + std::string ((size_t) CProjectHead::maxBytes, 'x') + "\",]]]}";
    ASSERT_TRUE (large.replaceWithData (bytes.data(), bytes.size()));
    const auto small = folder.getChildFile ("small.dmx");
    ASSERT_TRUE (small.replaceWithText (start + "x\"}"));
    const auto link = folder.getChildFile ("link.dmx");
    ASSERT_TRUE (small.createSymbolicLink (link, true));
    const auto fifo = folder.getChildFile ("fifo.dmx");
    ASSERT_EQ (0, ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600));
    const auto subfolder = folder.getChildFile ("folder.dmx");
    ASSERT_TRUE (subfolder.createDirectory());

    struct Case
    {
        const char* what;
        juce::File file;
        const char* failure; // the start of the reason, or null when it is read
    };
    const Case cases[] = {
        { "large file", large, nullptr },
        { "small file", small, nullptr },
        { "link to a file", link, nullptr },
        { "FIFO", fifo, "not a regular file" },
        { "device", juce::File ("/dev/zero"), "not a regular file" },
        { "folder", subfolder, "not a regular file" },
        { "missing file", folder.getChildFile ("missing.dmx"), "cannot be read" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Set to a value first, so the failing cases can check that a refusal leaves it void.
        juce::var members ("left over");
        const auto result = CProjectHead::read (c.file, members);
        if (c.failure != nullptr)
        {
            // A refusal starts with its reason and names the full path of the file.
            EXPECT_TRUE (result.getErrorMessage().startsWith (c.failure)) << result.getErrorMessage();
            EXPECT_TRUE (result.getErrorMessage().contains (c.file.getFullPathName())) << result.getErrorMessage();
            EXPECT_TRUE (members.isVoid());
            continue;
        }
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        // Each readable case, the large one included, gives both members of the start.
        EXPECT_EQ (juce::String ("/shows/a.dmx"), members["autoSavedFrom"].toString());
        EXPECT_EQ (juce::String ("ab12"), members["projectUniqueID"].toString());
    }
    folder.deleteRecursively();
}
} // namespace
