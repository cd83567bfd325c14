# Shared compile settings for every Quibo target.
function(quibo_target_settings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                                           -Wnon-virtual-dtor -Wold-style-cast
                                           -Wcast-align -Woverloaded-virtual)
  if(QUIBO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(QUIBO_ASAN)
    # -O1 is the sanitizers' usual level: reports stay exact and the build is faster.
    target_compile_options(${target} PRIVATE -O1)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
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
