# vc_add_library(<name> [DEPS <targets...>])
#   Builds the static library vc_<name> from every .cpp below the calling
#   folder, except those in its qt/ subfolder (which is vc_<name>_qt, made with
#   vc_add_qt_library). Include paths are rooted at src/, so headers are
#   included as "runtime/utils_exceptions.h". A folder without sources yet
#   makes no library, and a dependency on such a library (vc_...) is dropped,
#   so engine folders that use each other can be declared before all exist.
function(vc_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/(qt|buildtool)/")
  if(NOT srcs)
    return()
  endif()
  add_library(vc_${name} STATIC ${srcs})
  target_include_directories(vc_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${VC_GENERATED_DIR})
  vc_optional_deps(deps ${ARG_DEPS})
  target_link_libraries(vc_${name} PUBLIC ${deps})
  # The engine libraries call each other in cycles (model <-> variation <->
  # layout); a program that names only one of them needs the cycle repeated
  # on its link line more often than the default twice.
  set_property(TARGET vc_${name} PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
endfunction()

# vc_optional_deps(<out> <targets...>): the targets, with every vc_ library
# wrapped so that it counts only once it exists.
function(vc_optional_deps out)
  set(result)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^vc_")
      list(APPEND result "$<TARGET_NAME_IF_EXISTS:${dep}>")
    else()
      list(APPEND result ${dep})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# vc_add_qt_library(<name> [DEPS <targets...>])
#   Builds vc_<name>_qt from the .cpp files of the calling folder's qt/
#   subfolder, with Qt's moc switched on.
function(vc_add_qt_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/qt/*.cpp
                                           ${CMAKE_CURRENT_SOURCE_DIR}/qt/*.h)
  set(cpp_srcs ${srcs})
  list(FILTER cpp_srcs INCLUDE REGEX "\\.cpp$")
  if(NOT cpp_srcs)
    return()
  endif()
  add_library(vc_${name}_qt STATIC ${srcs})
  set_target_properties(vc_${name}_qt PROPERTIES AUTOMOC ON)
  target_include_directories(vc_${name}_qt PUBLIC ${CMAKE_SOURCE_DIR}/src ${VC_GENERATED_DIR})
  vc_optional_deps(deps ${ARG_DEPS})
  target_link_libraries(vc_${name}_qt PUBLIC ${deps})
endfunction()

# vc_add_ui_library(<name> [DEPS <targets...>])
#   A user-interface folder (editor, views, dialogs, ...): every .cpp and .h of
#   the folder, with moc.
function(vc_add_ui_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
                                           ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(vc_${name} STATIC ${srcs})
  set_target_properties(vc_${name} PROPERTIES AUTOMOC ON)
  target_include_directories(vc_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${VC_GENERATED_DIR})
  target_link_libraries(vc_${name} PUBLIC ${ARG_DEPS})
endfunction()

# vc_add_test(<folder> [LIBS <targets...>])
#   One GoogleTest program per tests/<folder>, built from all its .cpp files
#   and discovered by CTest under "<folder>.<Suite>.<Test>", so that
#   `ctest -R '^<folder>\.'` runs one folder's tests. Tests find fixtures
#   through VC_TEST_DATA_DIR and the checkout through VC_SOURCE_DIR.
function(vc_add_test folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
                                           ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    return()
  endif()
  set(target vc_test_${folder})
  add_executable(${target} ${srcs})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src
                             ${CMAKE_SOURCE_DIR}/tests ${VC_GENERATED_DIR})
  target_compile_definitions(${target} PRIVATE
    VC_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    VC_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VC_BINARY_DIR="${CMAKE_BINARY_DIR}")
  vc_engine_libs(libs ${ARG_LIBS})
  target_link_libraries(${target} PRIVATE ${libs} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       TEST_PREFIX "${folder}."
                       PROPERTIES TIMEOUT 600)
endfunction()

# vc_add_inline_resource(<target> <symbol> SINGLE <file>)
# vc_add_inline_resource(<target> <symbol> GROUP <files...>)
#   Packs the files at build time into the "Data" payload of an inline
#   resource (one blob) or a resource group (named files, compressed) and
#   compiles it into <target> as `const vc::TInlinePayload vc::<symbol>`.
function(vc_add_inline_resource target symbol kind)
  set(files ${ARGN})
  if(kind STREQUAL "SINGLE")
    set(mode single)
  elseif(kind STREQUAL "GROUP")
    set(mode group)
  else()
    message(FATAL_ERROR "vc_add_inline_resource: kind must be SINGLE or GROUP")
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/inline_resources)
  set(payload ${dir}/${symbol}.payload)
  set(source ${dir}/${symbol}.cpp)
  add_custom_command(OUTPUT ${payload}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND vc_resource_pack ${mode} ${payload} ${files}
    DEPENDS vc_resource_pack ${files}
    COMMENT "Packing inline resource ${symbol}")
  add_custom_command(OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DIN=${payload} -DOUT=${source} -DSYMBOL=${symbol}
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedPayload.cmake
    DEPENDS ${payload} ${CMAKE_SOURCE_DIR}/cmake/EmbedPayload.cmake
    COMMENT "Embedding inline resource ${symbol}")
  target_sources(${target} PRIVATE ${source})
endfunction()

# vc_add_shared_engine(<src folders>)
#   Makes the shared library vc_engine that holds every static vc_ library of
#   the folders whole, and links on to what those libraries use outside the
#   project. Programs that link vc_engine get the include paths and
#   definitions of those outside libraries through it.
function(vc_add_shared_engine dirs)
  set(archives)
  set(outside)
  # A folder's own subfolders (src/designer/qt) count with it.
  set(all_dirs)
  set(pending ${dirs})
  while(pending)
    list(POP_FRONT pending dir)
    if(NOT EXISTS ${dir}/CMakeLists.txt)
      continue()
    endif()
    list(APPEND all_dirs ${dir})
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
  endwhile()
  foreach(dir IN LISTS all_dirs)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(NOT type STREQUAL "STATIC_LIBRARY" OR NOT t MATCHES "^vc_")
        continue()
      endif()
      list(APPEND archives ${t})
      get_target_property(deps ${t} INTERFACE_LINK_LIBRARIES)
      foreach(dep IN LISTS deps)
        if(dep AND NOT dep MATCHES "vc_" AND NOT dep MATCHES "^\\$<LINK_ONLY:")
          list(APPEND outside ${dep})
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES outside)
  set(empty ${CMAKE_BINARY_DIR}/generated/vc_engine.cpp)
  file(WRITE ${empty} "// The engine library is made of the static libraries linked in whole.\n")
  add_library(vc_engine SHARED ${empty})
  add_dependencies(vc_engine ${archives})
  set(files)
  foreach(a IN LISTS archives)
    list(APPEND files $<TARGET_FILE:${a}>)
  endforeach()
  target_link_options(vc_engine PRIVATE "LINKER:--whole-archive" ${files} "LINKER:--no-whole-archive")
  set_property(TARGET vc_engine APPEND PROPERTY LINK_DEPENDS ${files})
  target_include_directories(vc_engine PUBLIC ${CMAKE_SOURCE_DIR}/src ${VC_GENERATED_DIR})
  target_link_libraries(vc_engine PUBLIC ${outside})
  get_property(programs GLOBAL PROPERTY VC_ENGINE_PROGRAMS)
  foreach(p IN LISTS programs)
    target_link_libraries(${p} PRIVATE vc_engine)
  endforeach()
endfunction()

# vc_engine_libs(<out> <libraries...>): what a program links: the libraries
# as given, or with VC_SHARED_ENGINE the shared engine in place of every
# vc_ library.
function(vc_engine_libs out)
  if(NOT VC_SHARED_ENGINE)
    vc_optional_deps(result ${ARGN})
    set(${out} ${result} PARENT_SCOPE)
    return()
  endif()
  set(result vc_engine)
  foreach(lib IN LISTS ARGN)
    if(NOT lib MATCHES "^vc_")
      list(APPEND result ${lib})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
