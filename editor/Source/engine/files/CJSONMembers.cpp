#include "CJSONMembers.h"

namespace
{
// JUCE offers no way to add a member without set()'s search. The set's array is reached through the one
// door the language leaves open to a private member, an explicit instantiation; a JUCE without that
// member fails to compile here rather than misbehave.
template <juce::Array<juce::NamedValueSet::NamedValue> juce::NamedValueSet::*member>
struct MembersOf
{
    friend juce::Array<juce::NamedValueSet::NamedValue>& membersOf (juce::NamedValueSet& set) { return set.*member; }
};
template struct MembersOf<&juce::NamedValueSet::values>;
juce::Array<juce::NamedValueSet::NamedValue>& membersOf (juce::NamedValueSet& set);
} // namespace

CJSONMembers::CJSONMembers (juce::NamedValueSet& target) : members (membersOf (target))
{
    jassert (members.isEmpty());
}

int CJSONMembers::indexOf (const juce::Identifier& name)
{
    if (members.size() < indexFrom)
    {
        for (int i = 0; i < members.size(); ++i)
            if (members.getReference (i).name == name)
                return i;
        return -1;
    }

    if (index.empty())
        for (int i = 0; i < members.size(); ++i)
            index.emplace (members.getReference (i).name.getCharPointer().getAddress(), i);

    const auto found = index.find (name.getCharPointer().getAddress());
    return found != index.end() ? found->second : -1;
}

void CJSONMembers::set (const juce::Identifier& name, juce::var&& value)
{
    const int existing = indexOf (name);
    if (existing >= 0)
    {
        // As set() does: an equal value of the same type leaves the one already there.
        auto& old = members.getReference (existing).value;
        if (! old.equalsWithSameType (value))
            old = std::move (value);
        return;
    }

    if (! index.empty())
        index.emplace (name.getCharPointer().getAddress(), members.size());
    members.add (juce::NamedValueSet::NamedValue (name, std::move (value)));
}
