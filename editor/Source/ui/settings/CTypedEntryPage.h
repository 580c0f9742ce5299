#pragma once

// A settings page with a text field that takes what the operator typed only once the entry is finished
// (Return, or the field left), never while a half-typed value shows. The settings view finishes the entry
// however the operator leaves it, also where the framework would tell the page too late or not at all.
class CTypedEntryPage
{
public:
    virtual ~CTypedEntryPage() = default;

    // Takes the text typed since the field was filled, as Return does; nothing when nothing was typed.
    virtual void applyTypedEntries() = 0;
};
