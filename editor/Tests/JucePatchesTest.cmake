# Checks cmake/TavloJucePatches.cmake on a module of its own in a temporary folder: the copies are patched,
# kept while nothing changed, made again when an installed file or a patch changes, and a patch that no longer
# applies exactly stops the configuration.
# cmake -DPATCHES_SCRIPT=<cmake/TavloJucePatches.cmake> -DWORK=<empty folder of its own> -P JucePatchesTest.cmake
cmake_minimum_required(VERSION 3.22)
file(REMOVE_RECURSE "${WORK}")
set(modules "${WORK}/modules")
set(copies "${WORK}/copies")
set(patches "${WORK}/patches")

function(write_lines path first last)
    set(text "")
    foreach(n RANGE ${first} ${last})
        string(APPEND text "line ${n}\n")
    endforeach()
    file(WRITE "${path}" "${text}${ARGN}")
endfunction()

# check(<what> <condition>...): the condition as if() takes it.
function(check what)
    if(NOT (${ARGN}))
        message(FATAL_ERROR "FAILED: ${what}")
    endif()
endfunction()

function(expect_contents path expected)
    file(READ "${path}" contents)
    string(FIND "${contents}" "${expected}" at)
    check("${path} holds \"${expected}\":\n${contents}" at GREATER -1)
endfunction()

# Runs the patching as a configuration does, in a process of its own, so that a stop is seen as a failure.
function(apply out_result out_output)
    file(WRITE "${WORK}/apply.cmake"
         "include(\"${PATCHES_SCRIPT}\")\n"
         "tavlo_patch_juce(\"${modules}\" \"${copies}\" inputs \"${patches}/juce_fake-first.patch\" \"${patches}/juce_fake-second.patch\")\n"
         "file(WRITE \"${WORK}/inputs.txt\" \"\${inputs}\")\n")
    execute_process(COMMAND "${CMAKE_COMMAND}" -P "${WORK}/apply.cmake"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    set(${out_result} ${result} PARENT_SCOPE)
    set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

function(apply_expecting_success what)
    apply(result output)
    check("${what}: the patches apply\n${output}" result EQUAL 0)
endfunction()

function(apply_expecting_stop what)
    apply(result output)
    check("${what}: the configuration stops" NOT result EQUAL 0)
    string(FIND "${output}" "does not apply exactly" at)
    check("${what}: says which patch does not apply\n${output}" at GREATER -1)
    check("${what}: leaves no stamp, so the next configuration tries again" NOT EXISTS "${copies}/applied.txt")
endfunction()

# A copy made again loses what was put into the old one.
function(mark_copy)
    file(WRITE "${copies}/juce_fake/marker" "")
endfunction()
function(expect_copy_remade remade what)
    if(remade)
        check("${what}: the copy is made again" NOT EXISTS "${copies}/juce_fake/marker")
    else()
        check("${what}: the copy is kept" EXISTS "${copies}/juce_fake/marker")
    endif()
endfunction()

write_lines("${modules}/juce_fake/juce_fake.cpp" 1 30)
write_lines("${modules}/juce_fake/other/other.cpp" 1 5)
write_lines("${modules}/juce_fake/untouched.h" 1 3)
file(WRITE "${patches}/juce_fake-first.patch"
     "--- a/juce_fake.cpp\n+++ b/juce_fake.cpp\n@@ -9,3 +9,3 @@\n line 9\n-line 10\n+patched 10\n line 11\n")
file(WRITE "${patches}/juce_fake-second.patch"
     "--- a/other/other.cpp\t2023-01-01 00:00:00\n+++ b/other/other.cpp\n@@ -2,3 +2,3 @@\n line 2\n-line 3\n+patched 3\n line 4\n")

apply_expecting_success("first configuration")
expect_contents("${copies}/juce_fake/juce_fake.cpp" "line 9\npatched 10\nline 11")
expect_contents("${copies}/juce_fake/other/other.cpp" "line 2\npatched 3\nline 4")
expect_contents("${modules}/juce_fake/juce_fake.cpp" "line 9\nline 10\nline 11")
file(READ "${WORK}/inputs.txt" inputs)
foreach(input "${modules}/juce_fake" "${modules}/juce_fake/other" "${modules}/juce_fake/juce_fake.cpp"
              "${modules}/juce_fake/untouched.h" "${patches}/juce_fake-second.patch")
    check("${input} is an input of the configuration" "${input}" IN_LIST inputs)
endforeach()

mark_copy()
apply_expecting_success("nothing changed")
expect_copy_remade(FALSE "nothing changed")

# An installed file a patch touches changes away from the patch's lines (a JUCE update).
write_lines("${modules}/juce_fake/juce_fake.cpp" 1 29 "line 30 updated\n")
apply_expecting_success("a touched file updated")
expect_copy_remade(TRUE "a touched file updated")
expect_contents("${copies}/juce_fake/juce_fake.cpp" "patched 10\nline 11")
expect_contents("${copies}/juce_fake/juce_fake.cpp" "line 30 updated")

# A file no patch touches changes: the copy compiles it too.
mark_copy()
write_lines("${modules}/juce_fake/untouched.h" 1 4)
apply_expecting_success("an untouched file updated")
expect_copy_remade(TRUE "an untouched file updated")
expect_contents("${copies}/juce_fake/untouched.h" "line 4")

# A file added to the module.
mark_copy()
write_lines("${modules}/juce_fake/added.h" 1 1)
apply_expecting_success("a file added")
expect_copy_remade(TRUE "a file added")

# A patch changes.
mark_copy()
file(APPEND "${patches}/juce_fake-first.patch" "@@ -20,1 +20,1 @@\n-line 20\n+patched 20\n")
apply_expecting_success("a patch changed")
expect_copy_remade(TRUE "a patch changed")
expect_contents("${copies}/juce_fake/juce_fake.cpp" "patched 20")

# The patch's lines moved: patch would apply it at an offset.
write_lines("${modules}/juce_fake/juce_fake.cpp" 0 30)
apply_expecting_stop("the patched lines moved")

# The patch's context changed: patch would need fuzz, which it is not allowed.
write_lines("${modules}/juce_fake/juce_fake.cpp" 1 30)
file(READ "${modules}/juce_fake/juce_fake.cpp" contents)
string(REPLACE "line 9\n" "line 9 changed\n" contents "${contents}")
file(WRITE "${modules}/juce_fake/juce_fake.cpp" "${contents}")
apply_expecting_stop("the context changed")

# The file a patch touches is gone.
file(REMOVE "${modules}/juce_fake/other/other.cpp")
apply(result output)
check("a touched file gone: the configuration stops" NOT result EQUAL 0)

file(REMOVE_RECURSE "${WORK}")
message(STATUS "JUCE patches: all cases passed")
