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

# Collects the sources of a folder tree; new files are picked up on the next build.
function(quibo_glob_sources out)
  set(all)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()
