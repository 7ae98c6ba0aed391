# The Windows build's additions, included after find_package(JUCE) when the target is
# Windows (the MinGW-w64 cross-build of cmake/mingw-w64-x86_64.cmake).

# --- Image libraries ---------------------------------------------------------------------
# Debian's JUCE has its bundled zlib, PNG and JPEG code removed and links the system's
# libraries through pkg-config on Linux only; here the static MinGW builds are linked into
# every target that compiles JUCE's graphics (the instrument and the host-side tests).
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
target_link_libraries(juce_graphics INTERFACE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
target_link_libraries(juce_core INTERFACE ZLIB::ZLIB)

# --- A patched copy of juce_gui_basics -------------------------------------------------
# JUCE 7.0.5's Windows windows dispatch their repaints from a thread that waits for each
# vertical blank of their monitor's DXGI output. It uses the result of CreateDXGIFactory
# without checking it (DXGI_ERROR_UNSUPPORTED, as some remote sessions, virtual machines and
# Wine give, crashed creating or closing a window), and a window on a monitor without an
# output, or whose output cannot wait for the vertical blank (Wine's WaitForVBlank is a stub
# that fails at once), never had its repaints dispatched. The patch in cmake/juce-patches/
# checks the factory and drives such windows from a 60 Hz tick in place of the vertical
# blank. It is applied to a copy of the module in the build tree, whose sources then
# replace the originals in the module's target; the headers stay the package's own.
set(QUIBOLT_JUCE_PATCHED "${CMAKE_BINARY_DIR}/juce-patched")
set(juce_gui_basics_patch "${CMAKE_SOURCE_DIR}/cmake/juce-patches/juce_gui_basics-vblank-without-dxgi.patch")
set(juce_gui_basics_copy "${QUIBOLT_JUCE_PATCHED}/juce_gui_basics")
set(juce_gui_basics_stamp "${QUIBOLT_JUCE_PATCHED}/juce_gui_basics.stamp")
file(SHA256 "${juce_gui_basics_patch}" patch_hash)
set(old_hash "")
if(EXISTS "${juce_gui_basics_stamp}")
    file(READ "${juce_gui_basics_stamp}" old_hash)
endif()
if(NOT old_hash STREQUAL patch_hash)
    file(REMOVE_RECURSE "${juce_gui_basics_copy}")
    file(COPY "${JUCE_MODULES_DIR}/juce_gui_basics" DESTINATION "${QUIBOLT_JUCE_PATCHED}")
    # The package's file has CRLF line ends; the patch is written against LF.
    set(windowing "${juce_gui_basics_copy}/native/juce_win32_Windowing.cpp")
    file(READ "${windowing}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    file(WRITE "${windowing}" "${text}")
    find_program(PATCH_PROGRAM patch REQUIRED)
    execute_process(COMMAND "${PATCH_PROGRAM}" -p1 --forward --batch -i "${juce_gui_basics_patch}"
                    WORKING_DIRECTORY "${juce_gui_basics_copy}"
                    RESULT_VARIABLE patch_result OUTPUT_VARIABLE patch_output ERROR_VARIABLE patch_output)
    if(NOT patch_result EQUAL 0)
        message(FATAL_ERROR "The JUCE patch ${juce_gui_basics_patch} does not apply:\n${patch_output}")
    endif()
    file(WRITE "${juce_gui_basics_stamp}" "${patch_hash}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${juce_gui_basics_patch}")

get_target_property(gui_basics_sources juce_gui_basics INTERFACE_SOURCES)
list(TRANSFORM gui_basics_sources REPLACE "^${JUCE_MODULES_DIR}/juce_gui_basics/" "${juce_gui_basics_copy}/")
set_target_properties(juce_gui_basics PROPERTIES INTERFACE_SOURCES "${gui_basics_sources}")
