# What keeps a cold build on two cores short (figures in docs/build.md).

# Line tables (-g1) are enough for backtraces, perf and sanitizer reports, and compile
# about a quarter faster than full debug information. -DQUIBO_FULL_DEBUG_INFO=ON brings
# variables and types back for a debugger session.
option(QUIBO_FULL_DEBUG_INFO "Full debug information instead of line tables" OFF)
if(NOT QUIBO_FULL_DEBUG_INFO)
  foreach(lang C CXX)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${lang}_FLAGS_RELWITHDEBINFO
                         "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${lang}_FLAGS_DEBUG
                         "${CMAKE_${lang}_FLAGS_DEBUG}")
  endforeach()
endif()

# GNU ld spends seconds on each test program; mold (or lld) links them in a fraction.
find_program(QUIBO_MOLD mold)
find_program(QUIBO_LLD ld.lld)
if(QUIBO_MOLD)
  add_link_options(-fuse-ld=mold)
elseif(QUIBO_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# ccache keeps caching translation units that use a precompiled header only when told to
# trust it; without this every test source would miss the cache.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
endif()
