# tavlo_engine: JUCE (compiled here only) and the show engine; usable without a display.
find_package(PkgConfig REQUIRED)
# Lists the serial ports with their USB descriptions; opening a port is our own termios code.
pkg_check_modules(LIBSERIALPORT REQUIRED IMPORTED_TARGET libserialport)

file(GLOB TAVLO_ENGINE_SOURCES CONFIGURE_DEPENDS
     "${PROJECT_SOURCE_DIR}/editor/Source/engine/*.cpp"
     "${PROJECT_SOURCE_DIR}/editor/Source/engine/*.h")
add_library(tavlo_engine STATIC ${TAVLO_ENGINE_SOURCES})
tavlo_own_warnings(${TAVLO_ENGINE_SOURCES})
target_compile_definitions(tavlo_engine PUBLIC ${TAVLO_JUCE_DEFINITIONS})
target_link_libraries(tavlo_engine
    PRIVATE ${TAVLO_JUCE_MODULES}
    PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS juce::pkgconfig_JUCE_CURL_LINUX_DEPS PkgConfig::LIBSERIALPORT
           PkgConfig::TAVLO_AUDIO_CODECS)
target_include_directories(tavlo_engine
    PUBLIC "${PROJECT_SOURCE_DIR}/editor/Source/engine"
    INTERFACE $<TARGET_PROPERTY:tavlo_engine,INCLUDE_DIRECTORIES>)
target_compile_definitions(tavlo_engine INTERFACE $<TARGET_PROPERTY:tavlo_engine,COMPILE_DEFINITIONS>)

# tavlo_ui: the application shell, views and shared widgets.
file(GLOB TAVLO_UI_SOURCES CONFIGURE_DEPENDS
     "${PROJECT_SOURCE_DIR}/editor/Source/ui/*.cpp"
     "${PROJECT_SOURCE_DIR}/editor/Source/ui/*.h"
     "${PROJECT_SOURCE_DIR}/editor/Source/shared/*.cpp"
     "${PROJECT_SOURCE_DIR}/editor/Source/shared/*.h")
add_library(tavlo_ui STATIC ${TAVLO_UI_SOURCES})
tavlo_own_warnings(${TAVLO_UI_SOURCES})
target_include_directories(tavlo_ui PUBLIC
    "${PROJECT_SOURCE_DIR}/editor/Source/ui"
    "${PROJECT_SOURCE_DIR}/editor/Source/shared")
target_link_libraries(tavlo_ui PUBLIC tavlo_engine)

# The application.
juce_add_gui_app(TavloDMX PRODUCT_NAME "TavloDMX" VERSION ${PROJECT_VERSION} COMPANY_NAME "TavloDMX")
target_sources(TavloDMX PRIVATE "${PROJECT_SOURCE_DIR}/editor/Source/Main.cpp")
tavlo_own_warnings("${PROJECT_SOURCE_DIR}/editor/Source/Main.cpp")
target_link_libraries(TavloDMX PRIVATE tavlo_ui)
