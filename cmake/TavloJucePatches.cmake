# Applies patches to copies of JUCE modules (cmake/juce-patches/README.md). Each patch is named after its module
# ("juce_core-..."); a module may have any number of them, applied in the order given.
#
# The copies are made again whenever the stamp changes: it holds the hash of each patch, of each installed file
# a patch touches, and of every installed file of each patched module, since a copied module compiles all of
# its own files. So a changed patch or an update of the installed JUCE never leaves old copies in the build.
# A patch must apply exactly, at the lines it names: one that needs fuzz or an offset was made for other
# sources, and stops the configuration with patch's own output instead of landing in the wrong place.
#
# tavlo_patch_juce(<installed modules folder> <copies folder> <variable for the files read> <patch>...)
# sets the variable to every file and folder the result depends on, for CMAKE_CONFIGURE_DEPENDS.
function(tavlo_patch_juce modules_dir destination inputs_var)
    set(patches ${ARGN})
    set(stamp "${destination}/applied.txt")
    set(inputs ${patches})
    set(modules "")
    set(id "JUCE modules ${modules_dir}\n")
    foreach(patch ${patches})
        get_filename_component(patch_name "${patch}" NAME)
        string(REGEX REPLACE "-.*" "" module "${patch_name}")
        list(APPEND modules ${module})
        file(SHA256 "${patch}" hash)
        string(APPEND id "${hash} ${patch_name}\n")
        file(STRINGS "${patch}" originals REGEX "^--- a/")
        foreach(original ${originals})
            string(REGEX REPLACE "^--- a/([^\t]+).*$" "\\1" original "${original}")
            set(installed "${modules_dir}/${module}/${original}")
            if(NOT EXISTS "${installed}")
                message(FATAL_ERROR "JUCE patch ${patch} changes ${installed}, which is not there")
            endif()
            file(SHA256 "${installed}" hash)
            string(APPEND id "    ${hash} ${module}/${original}\n")
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES modules)

    foreach(module ${modules})
        if(NOT IS_DIRECTORY "${modules_dir}/${module}")
            message(FATAL_ERROR "A JUCE patch is named after ${module}, which is not in ${modules_dir}")
        endif()
        # A package update keeps the files' own times, which may be older than the build; the folders the
        # files are replaced in get new ones, so they are inputs too.
        file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${modules_dir}" "${modules_dir}/${module}/*")
        list(SORT entries)
        list(APPEND inputs "${modules_dir}/${module}")
        set(listing "")
        foreach(entry ${entries})
            list(APPEND inputs "${modules_dir}/${entry}")
            if(NOT IS_DIRECTORY "${modules_dir}/${entry}")
                file(SHA256 "${modules_dir}/${entry}" hash)
                string(APPEND listing "${hash} ${entry}\n")
            endif()
        endforeach()
        string(SHA256 hash "${listing}")
        string(APPEND id "${hash} ${module}, every file\n")
    endforeach()

    set(applied "")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" applied)
    endif()
    if(NOT applied STREQUAL id)
        file(REMOVE_RECURSE "${destination}")
        find_program(TAVLO_PATCH_PROGRAM patch REQUIRED)
        foreach(module ${modules})
            file(COPY "${modules_dir}/${module}" DESTINATION "${destination}")
        endforeach()
        foreach(patch ${patches})
            get_filename_component(patch_name "${patch}" NAME)
            string(REGEX REPLACE "-.*" "" module "${patch_name}")
            execute_process(COMMAND "${TAVLO_PATCH_PROGRAM}" -p1 --binary --forward --fuzz=0 --no-backup-if-mismatch
                                    -i "${patch}"
                            WORKING_DIRECTORY "${destination}/${module}" RESULT_VARIABLE result
                            OUTPUT_VARIABLE output ERROR_VARIABLE output)
            if(NOT result EQUAL 0 OR output MATCHES "succeeded at [0-9]+ (\\(offset|with fuzz)")
                message(FATAL_ERROR "JUCE patch ${patch} does not apply exactly to ${modules_dir}/${module} "
                                    "(made for other sources? remake it against these):\n${output}")
            endif()
        endforeach()
        file(WRITE "${stamp}" "${id}")
    endif()
    set(${inputs_var} ${inputs} PARENT_SCOPE)
endfunction()
