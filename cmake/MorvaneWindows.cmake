# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build (cmake/windows/mingw-w64.cmake, `make windows`): everything a
# Windows user gets lands in one folder, so that the zip runs from wherever it is
# unpacked; the tests run under Wine.

if(NOT MORVANE_WINDOWS_PREFIX)
  message(FATAL_ERROR "The Windows build needs MORVANE_WINDOWS_PREFIX, the toolchain that "
                      "scripts/windows-deps.sh builds (make windows-deps)")
endif()
list(PREPEND CMAKE_PREFIX_PATH ${MORVANE_WINDOWS_PREFIX})
set(ICU_ROOT ${MORVANE_WINDOWS_PREFIX})
# pkg-config answers for the toolchain's libraries (libzip), never the host's.
set(ENV{PKG_CONFIG_LIBDIR} ${MORVANE_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# One folder: the programs, their DLLs, Qt's plugins in their subfolders.
set(CMAKE_INSTALL_BINDIR . CACHE PATH "Programs and their DLLs (Windows: the top folder)")

# Every test of this build goes through Wine: <build>/wine-run PROGRAM.exe ARGS...
find_program(MORVANE_WINE wine REQUIRED)
set(MORVANE_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
file(CONFIGURE OUTPUT ${MORVANE_WINE_RUN} CONTENT "#!/bin/sh
MORVANE_WINDOWS_PREFIX='${MORVANE_WINDOWS_PREFIX}' exec sh '${CMAKE_CURRENT_LIST_DIR}/windows/wine-run.sh' \"$@\"
")
file(CHMOD ${MORVANE_WINE_RUN} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MORVANE_WINE_RUN})

enable_language(RC)
