#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class CBoundFile;

// The file that a save renames its new text over, held open across the rename. The system frees a
// file's storage when its last name and its last open descriptor are gone: held this way, a large show's
// old file is freed when this goes, after the save has been reported, rather than inside the rename.
// For a show bound to its file (CBoundFile), it is also where the save checks that it replaces that file.
// It also carries what the new file could not keep of the old one (its owner or group), for the operator.
class CReplacedFile
{
public:
    // boundTo: the show's binding, for a save of the show's own file; none for any other file.
    explicit CReplacedFile (std::shared_ptr<CBoundFile> boundTo = nullptr);
    // Closes the file, which frees its storage if no other name or descriptor keeps it.
    ~CReplacedFile();

    // Just before the rename: opens the file at target (the real path that a write of name replaces) for
    // holding if it is a regular file; anything else is left alone. For a bound show, fails with the reason
    // unless name still leads to the bound file and target is that file: nothing may then be renamed.
    juce::Result hold (const juce::File& name, const juce::File& target);
    // After the rename: the file now in place, open as fd, is the one a bound show is bound to.
    void replacedBy (int fd);

    // Told on the writing thread just before the rename and once it has ended (renamed: the text is in place),
    // for whoever must not say a word about the file in between.
    void watchRename (std::function<void()> before, std::function<void (bool renamed)> after);
    void renaming();
    void renameEnded (bool renamed);

    // Set by the writer: what of the replaced file's owner and group the new file did not keep, and why;
    // empty when it kept both.
    void setNotKept (const juce::String& text) { notKept = text; }
    juce::String getNotKept() const { return notKept; }

private:
    std::shared_ptr<CBoundFile> boundTo;
    int fd = -1;
    juce::String notKept;
    std::function<void()> beforeRename;
    std::function<void (bool)> afterRename;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CReplacedFile)
};
