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
    JUCE_PLUGINHOST_LV2=0)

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
