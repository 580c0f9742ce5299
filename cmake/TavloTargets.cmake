# tavlo_engine: JUCE (compiled here only) and the show engine; usable without a display.
find_package(PkgConfig REQUIRED)
# Lists the serial ports with their USB descriptions; opening a port is our own termios code.
pkg_check_modules(LIBSERIALPORT REQUIRED IMPORTED_TARGET libserialport)
# SHA-256 for the names of auto-saved copies and the ids of shows whose file holds none (CSHA256).
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)

# Sources are grouped in one folder per concern below each root; every folder is on the include path,
# so includes stay bare file names wherever a file lives.
function(tavlo_collect_sources root out_sources out_folders)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${root}/*.cpp" "${root}/*.h")
    file(GLOB_RECURSE entries LIST_DIRECTORIES true "${root}/*")
    set(folders "${root}")
    foreach(entry ${entries})
        if(IS_DIRECTORY "${entry}")
            list(APPEND folders "${entry}")
        endif()
    endforeach()
    set(${out_sources} ${sources} PARENT_SCOPE)
    set(${out_folders} ${folders} PARENT_SCOPE)
endfunction()

tavlo_collect_sources("${PROJECT_SOURCE_DIR}/editor/Source/engine" TAVLO_ENGINE_SOURCES TAVLO_ENGINE_FOLDERS)
add_library(tavlo_engine STATIC ${TAVLO_ENGINE_SOURCES})
tavlo_own_warnings(${TAVLO_ENGINE_SOURCES})
target_compile_definitions(tavlo_engine PUBLIC ${TAVLO_JUCE_DEFINITIONS})
target_link_libraries(tavlo_engine
    PRIVATE ${TAVLO_JUCE_MODULES} PkgConfig::LIBCRYPTO
    PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS juce::pkgconfig_JUCE_CURL_LINUX_DEPS PkgConfig::LIBSERIALPORT
           PkgConfig::TAVLO_AUDIO_CODECS)
target_include_directories(tavlo_engine
    PUBLIC ${TAVLO_ENGINE_FOLDERS}
    INTERFACE $<TARGET_PROPERTY:tavlo_engine,INCLUDE_DIRECTORIES>)
target_compile_definitions(tavlo_engine INTERFACE $<TARGET_PROPERTY:tavlo_engine,COMPILE_DEFINITIONS>)

# tavlo_ui: the application shell, views and shared widgets.
tavlo_collect_sources("${PROJECT_SOURCE_DIR}/editor/Source/ui" TAVLO_UI_VIEW_SOURCES TAVLO_UI_VIEW_FOLDERS)
tavlo_collect_sources("${PROJECT_SOURCE_DIR}/editor/Source/shared" TAVLO_UI_SHARED_SOURCES TAVLO_UI_SHARED_FOLDERS)
set(TAVLO_UI_SOURCES ${TAVLO_UI_VIEW_SOURCES} ${TAVLO_UI_SHARED_SOURCES})
add_library(tavlo_ui STATIC ${TAVLO_UI_SOURCES})
tavlo_own_warnings(${TAVLO_UI_SOURCES})
target_include_directories(tavlo_ui PUBLIC ${TAVLO_UI_VIEW_FOLDERS} ${TAVLO_UI_SHARED_FOLDERS})
target_link_libraries(tavlo_ui PUBLIC tavlo_engine)

# The application.
juce_add_gui_app(TavloDMX PRODUCT_NAME "TavloDMX" VERSION ${PROJECT_VERSION} COMPANY_NAME "TavloDMX")
target_sources(TavloDMX PRIVATE "${PROJECT_SOURCE_DIR}/editor/Source/Main.cpp")
tavlo_own_warnings("${PROJECT_SOURCE_DIR}/editor/Source/Main.cpp")
target_link_libraries(TavloDMX PRIVATE tavlo_ui)
