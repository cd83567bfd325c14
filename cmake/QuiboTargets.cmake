# Shared compile settings for every Quibo target.
function(quibo_target_settings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                                           -Wnon-virtual-dtor -Wold-style-cast
                                           -Wcast-align -Woverloaded-virtual)
  if(QUIBO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(QUIBO_ASAN)
    # Without optimisation: the reports are the same, and UBSan's checks nearly double the
    # compile time of a file at -O1 (docs/build.md). Code with pixel and sample loops asks
    # for -O1 back (quibo_sanitized_hot_loops) so its tests stay quick.
    target_compile_options(${target} PRIVATE -O0)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# Under the sanitizers, a library whose loops touch every pixel or sample keeps -O1: at -O0
# its tests (blurs and scaling at full screen, the peaks of a ten-minute recording) would
# run several times longer than the build saves.
function(quibo_sanitized_hot_loops target)
  if(QUIBO_ASAN)
    target_compile_options(${target} PRIVATE -O1)
  endif()
endfunction()

# Headers nearly every source includes, parsed once per target instead of once per file:
# the standard library's, and for targets above the kit's ui the view header, which brings
# the canvas, layers and geometry with it. A call screen's source compiles in a little over
# half the time (docs/build.md).
set(QUIBO_COMMON_HEADERS <algorithm> <array> <chrono> <cmath> <cstdint> <functional> <map>
    <memory> <optional> <string> <string_view> <unordered_map> <utility> <vector>)
set(QUIBO_UI_HEADERS ${QUIBO_COMMON_HEADERS} "${CMAKE_SOURCE_DIR}/kit/ui/View.h")

# With libstdc++'s headers precompiled, GCC 12 at -O2 reports its own inlined string code as
# writes out of bounds (GCC bug 105329, `std::string(constant) + "text"`), and -Werror would
# stop the build on reports that are false. GCC 13 no longer makes them; the sanitized build
# still catches a real overrun at run time.
set(QUIBO_PCH_FALSE_WARNINGS)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(QUIBO_PCH_FALSE_WARNINGS -Wno-array-bounds -Wno-stringop-overflow -Wno-restrict)
endif()

# quibo_precompiled_headers(target [UI])
function(quibo_precompiled_headers target)
  cmake_parse_arguments(PCH "UI" "" "" ${ARGN})
  if(PCH_UI)
    target_precompile_headers(${target} PRIVATE ${QUIBO_UI_HEADERS})
  else()
    target_precompile_headers(${target} PRIVATE ${QUIBO_COMMON_HEADERS})
  endif()
  target_compile_options(${target} PRIVATE ${QUIBO_PCH_FALSE_WARNINGS})
endfunction()

# Collects the sources of a folder tree; new files are picked up on the next build.
function(quibo_glob_sources out)
  set(all)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()
