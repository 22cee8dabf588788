# SPDX-License-Identifier: GPL-3.0-or-later
# What a Windows user gets (`make windows`): Morvane.exe and morvane-sets.exe with every
# DLL and Qt plugin they load, Qt's Chinese texts and a qt.conf that finds them, as
#   Morvane-<version>-win64-setup.exe  (NSIS: Program Files, Start menu, uninstaller)
#   Morvane-<version>-win64.zip        (the same files, runnable from any folder)
# A cross build has no windeployqt: the DLLs are the ones the programs and plugins
# name, found in the toolchain and MinGW's runtime and copied at install time.

# The icon: the program's own SVG, drawn at the sizes Windows asks for.
find_program(MORVANE_RSVG rsvg-convert REQUIRED)
find_program(MORVANE_CONVERT convert REQUIRED)
set(icon ${CMAKE_BINARY_DIR}/morvane.ico)
add_custom_command(OUTPUT ${icon}
  COMMAND ${MORVANE_RSVG} -w 256 -h 256 ${CMAKE_SOURCE_DIR}/resources/morvane.svg -o ${CMAKE_BINARY_DIR}/morvane-256.png
  COMMAND ${MORVANE_CONVERT} ${CMAKE_BINARY_DIR}/morvane-256.png -define icon:auto-resize=256,64,48,32,24,16 ${icon}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/morvane.svg
  COMMENT "Drawing the Windows icon")
configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/Morvane.rc.in ${CMAKE_BINARY_DIR}/Morvane.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/Morvane.rc PROPERTIES OBJECT_DEPENDS ${icon})
target_sources(Morvane PRIVATE ${CMAKE_BINARY_DIR}/Morvane.rc)
set_target_properties(Morvane PROPERTIES WIN32_EXECUTABLE ON)

# Qt's plugins the program loads by name: the Windows platform and the Vista style
# (the images are PNGs here: resources/CMakeLists.txt).
set(plugin_dir ${MORVANE_WINDOWS_PREFIX}/plugins)
set(plugins platforms/qwindows.dll styles/qwindowsvistastyle.dll)
set(plugin_files "")
foreach(plugin IN LISTS plugins)
  get_filename_component(folder ${plugin} DIRECTORY)
  install(FILES ${plugin_dir}/${plugin} DESTINATION ${folder})
  list(APPEND plugin_files ${plugin_dir}/${plugin})
endforeach()

# Qt's own Chinese texts (buttons of message boxes, the editor's menu), the same
# files Debian ships in qt6-translations-l10n.
find_file(MORVANE_QT_ZH_CN qtbase_zh_CN.qm PATHS /usr/share/qt6/translations NO_CMAKE_FIND_ROOT_PATH REQUIRED)
install(FILES ${MORVANE_QT_ZH_CN} DESTINATION translations)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/windows/qt.conf DESTINATION .)

# The DLLs: those the programs and plugins name that the toolchain or MinGW provides;
# Windows' own are the system's.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE gcc_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                OUTPUT_VARIABLE pthread_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(gcc_dir ${gcc_dll} DIRECTORY)
get_filename_component(pthread_dir ${pthread_dll} DIRECTORY)
set(dll_dirs "${MORVANE_WINDOWS_PREFIX}/bin" "${MORVANE_WINDOWS_PREFIX}/lib" "${gcc_dir}" "${pthread_dir}")
install(CODE "
  cmake_policy(SET CMP0057 NEW)   # if(IN_LIST): an install script starts with no policies
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND \"${CMAKE_OBJDUMP}\")
  set(dirs \"${dll_dirs}\")
  set(dlls \"\")
  set(wanted \"$<TARGET_FILE:Morvane>;$<TARGET_FILE:morvane-sets>;${plugin_files}\")
  # CMake looks for a PE file's DLLs by their names in lower case, as Windows' file
  # names ignore case; here they do not (Qt6Core.dll): the DLLs it cannot find are
  # looked for again ignoring case, and their own DLLs in turn.
  while(wanted)
    file(GET_RUNTIME_DEPENDENCIES
      MODULES \${wanted}
      DIRECTORIES \${dirs}
      PRE_INCLUDE_REGEXES \"^(qt6|qscintilla|icu|libzip|libexpat|libstdc|libgcc|libwinpthread)\"
      PRE_EXCLUDE_REGEXES \".*\"
      RESOLVED_DEPENDENCIES_VAR resolved
      UNRESOLVED_DEPENDENCIES_VAR missing)
    set(wanted \"\")
    foreach(dll IN LISTS resolved)
      if(NOT dll IN_LIST dlls)
        list(APPEND dlls \"\${dll}\")
      endif()
    endforeach()
    foreach(name IN LISTS missing)
      set(found \"\")
      foreach(dir IN LISTS dirs)
        file(GLOB candidates \"\${dir}/*.dll\" \"\${dir}/*.DLL\")
        foreach(candidate IN LISTS candidates)
          get_filename_component(base \"\${candidate}\" NAME)
          string(TOLOWER \"\${base}\" lower)
          if(lower STREQUAL name AND NOT found)
            set(found \"\${candidate}\")
          endif()
        endforeach()
      endforeach()
      if(NOT found)
        message(FATAL_ERROR \"DLL not found for the Windows install: \${name}\")
      endif()
      if(NOT found IN_LIST dlls)
        list(APPEND dlls \"\${found}\")
        list(APPEND wanted \"\${found}\")
      endif()
    endforeach()
  endwhile()
  file(INSTALL \${dlls} DESTINATION \"\${CMAKE_INSTALL_PREFIX}\")
")

set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_NAME Morvane)
set(CPACK_PACKAGE_VENDOR Morvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Set operations on lists of identifiers such as ICCIDs")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Morvane)
set(CPACK_PACKAGE_FILE_NAME Morvane-${PROJECT_VERSION}-win64)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# Start menu: "Morvane", starting Morvane.exe.
set(CPACK_PACKAGE_EXECUTABLES Morvane Morvane)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# A 64-bit setup program, like what it installs: it writes the 64-bit registry and
# Program Files without redirection, and runs where only 64-bit Wine is installed.
set(CPACK_NSIS_DEFINES "  Target amd64-unicode")
set(CPACK_NSIS_DISPLAY_NAME Morvane)
set(CPACK_NSIS_PACKAGE_NAME Morvane)
set(CPACK_NSIS_MUI_ICON ${icon})
set(CPACK_NSIS_MUI_UNIICON ${icon})
set(CPACK_NSIS_INSTALLED_ICON_NAME Morvane.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# The setup program is named for what it is; the zip keeps the plain name.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/windows/CPackPerGenerator.cmake)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
