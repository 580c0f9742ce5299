# The JUCE modules are INTERFACE libraries whose sources compile into whatever links them. They are linked
# PRIVATE into tavlo_engine only; its include folders and definitions are re-exported so that every other
# target sees the same settings without compiling JUCE a second time.

set(TAVLO_JUCE_MODULES
    juce::juce_core
    juce::juce_events
    juce::juce_data_structures
    juce::juce_graphics
    juce::juce_gui_basics
    juce::juce_gui_extra
    juce::juce_audio_basics
    juce::juce_audio_devices
    juce::juce_audio_formats
    juce::juce_audio_processors
    juce::juce_audio_utils)

set(TAVLO_JUCE_DEFINITIONS
    JUCE_STANDALONE_APPLICATION=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_JACK=0
    JUCE_DEBUG_XERRORS=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_PLUGINHOST_VST3=0
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    # A debug build of JUCE prints its version to the error output before main: with the reader of that
    # pipe gone, the console would die of SIGPIPE before it could ignore it.
    $<$<CONFIG:Debug>:JUCE_DISABLE_JUCE_VERSION_PRINTING=1>)

# Our own sources get -Wall -Wextra; JUCE's sources (compiled inside tavlo_engine) keep the compiler's
# defaults, less the false -Wdangling-pointer warnings GCC 12 prints for juce_ListenerList.h and the
# deprecation notes of newer libcurl headers.
file(GLOB TAVLO_JUCE_MODULE_SOURCES "${JUCE_MODULES_DIR}/juce_*/juce_*.cpp")
set_source_files_properties(${TAVLO_JUCE_MODULE_SOURCES} PROPERTIES COMPILE_OPTIONS "-Wno-dangling-pointer;-Wno-deprecated-declarations")

function(tavlo_own_warnings)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra")
endfunction()

# Debian's JUCE carries no FLAC or Ogg Vorbis sources: its readers build against the system codec libraries.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TAVLO_AUDIO_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisfile vorbisenc ogg)

# Small patches to JUCE (cmake/juce-patches/README.md): each patched module is compiled from a copy in the
# build folder, made again when a patch or the installed JUCE changes; the installed JUCE is never touched.
# Patches are named after their module.
set(TAVLO_JUCE_PATCHES
    "${PROJECT_SOURCE_DIR}/cmake/juce-patches/juce_core-script-engine.patch"
    "${PROJECT_SOURCE_DIR}/cmake/juce-patches/juce_core-string-pool.patch"
    "${PROJECT_SOURCE_DIR}/cmake/juce-patches/juce_core-linux-file-names.patch"
    "${PROJECT_SOURCE_DIR}/cmake/juce-patches/juce_core-linux-home-folder.patch"
    "${PROJECT_SOURCE_DIR}/cmake/juce-patches/juce_core-file-url-first-folder.patch"
    "${PROJECT_SOURCE_DIR}/cmake/juce-patches/juce_events-linux-run-loop.patch"
    "${PROJECT_SOURCE_DIR}/cmake/juce-patches/juce_gui_basics-linux-frames.patch"
    "${PROJECT_SOURCE_DIR}/cmake/juce-patches/juce_gui_basics-linux-key-states.patch"
    "${PROJECT_SOURCE_DIR}/cmake/juce-patches/juce_gui_basics-linux-file-chooser.patch")
set(TAVLO_PATCHED_JUCE_MODULES juce_core juce_events juce_gui_basics)
set(TAVLO_PATCHED_JUCE "${CMAKE_BINARY_DIR}/juce-patched")
include("${CMAKE_CURRENT_LIST_DIR}/TavloJucePatches.cmake")
tavlo_patch_juce("${JUCE_MODULES_DIR}" "${TAVLO_PATCHED_JUCE}" TAVLO_JUCE_PATCH_INPUTS ${TAVLO_JUCE_PATCHES})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TAVLO_JUCE_PATCH_INPUTS})

foreach(juce_module ${TAVLO_PATCHED_JUCE_MODULES})
    set(original "${JUCE_MODULES_DIR}/${juce_module}/${juce_module}.cpp")
    set(patched "${TAVLO_PATCHED_JUCE}/${juce_module}/${juce_module}.cpp")
    get_target_property(module_sources ${juce_module} INTERFACE_SOURCES)
    list(TRANSFORM module_sources REPLACE "^${original}$" "${patched}")
    if(NOT "${patched}" IN_LIST module_sources)
        message(FATAL_ERROR "${juce_module}.cpp not found among ${juce_module}'s sources")
    endif()
    set_property(TARGET ${juce_module} PROPERTY INTERFACE_SOURCES ${module_sources})
    set_source_files_properties("${patched}" PROPERTIES COMPILE_OPTIONS "-Wno-dangling-pointer;-Wno-deprecated-declarations")
endforeach()
