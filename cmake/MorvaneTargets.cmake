# SPDX-License-Identifier: GPL-3.0-or-later
# What every target of ours shares: the warnings, and Qt's code generators where used.

# Linked PRIVATE by every target of ours; morvane_check_warnings() finds the ones that do not.
set(MORVANE_WARNING_FLAGS -Wall -Wextra -Wshadow)
if(MORVANE_WERROR)
  list(APPEND MORVANE_WARNING_FLAGS -Werror)
endif()
add_library(morvane_warnings INTERFACE)
target_compile_options(morvane_warnings INTERFACE ${MORVANE_WARNING_FLAGS})
# Under the sanitizers GCC reports compiler temporaries it cannot follow through the
# instrumentation as maybe uninitialized (a member-function pointer call in a lambda);
# the optimised build keeps that warning an error.
if(MORVANE_SANITIZE)
  target_compile_options(morvane_warnings INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-error=maybe-uninitialized>)
endif()

# moc and uic for one target. uic's headers count as system headers: their code is
# generated, and a form's setupUi parameter shadows the global of the same name.
# With PUBLIC_UI, the target's users see them too (a public header includes one).
function(morvane_use_qt target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "PUBLIC_UI" "" "")
  # Where AUTOUIC writes is the target's own property; multi-config generators keep
  # one include directory per configuration.
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOUIC ON
                        AUTOGEN_BUILD_DIR ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen)
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  set(include_dir "$<TARGET_PROPERTY:${target},AUTOGEN_BUILD_DIR>/include")
  if(multi_config)
    string(APPEND include_dir "_$<CONFIG>")
  endif()
  if(arg_PUBLIC_UI)
    target_include_directories(${target} SYSTEM PUBLIC "$<BUILD_INTERFACE:${include_dir}>")
  else()
    target_include_directories(${target} SYSTEM PRIVATE "${include_dir}")
  endif()
endfunction()

# Fails the configure if a library or executable defined under dir does not link
# morvane_warnings (Qt's generated object libraries are not ours and are left out).
function(morvane_check_warnings dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$")
      get_target_property(libs ${target} LINK_LIBRARIES)
      if(NOT "morvane_warnings" IN_LIST libs)
        message(FATAL_ERROR "Target ${target} (${dir}) does not link morvane_warnings: "
                            "add target_link_libraries(${target} PRIVATE morvane_warnings)")
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    morvane_check_warnings(${subdir})
  endforeach()
endfunction()
