cmake_minimum_required(VERSION 3.25)
# Checks the floors of the program: every include of ours names its folder from the
# one include root, no folder includes one above it, and only the platform includes
# Scintilla. Run as
#   cmake -DROOT=<source dir> -P CheckIncludes.cmake
#
# The ground floor: the engine's public headers that include nothing of ours but each
# other (the list, the orders, the line rules, the threads, the system's differences,
# the errors, the operations' names and sink). The engine's internals stand on these
# alone, so that nothing they use stands on them.
set(ground
  engine/IdList.h engine/Orders.h engine/LineRules.h engine/Threads.h engine/System.h
  engine/Exception.h engine/OperationTypes.h)

# Each floor and the floors it may include (besides itself); "ground" names the
# headers above. A folder of sources that is not listed fails the check: say where it
# stands before it lands. A file's floor is the longest listed folder that holds it,
# so a listed subfolder is a floor of its own: "engine" admits neither engine/internal
# nor engine/audit, and each is named where it may be included. The audit stands on
# the engine, never under it: only the floors that show or report it see it.
set(floors
  "engine/internal|ground"
  "engine|engine/internal"
  "engine/audit|engine engine/internal"
  "workbook|engine"
  "platform|engine workbook"
  "frmIdU|engine workbook platform"
  "frmId_a_U|engine workbook platform frmIdU"
  "frmId_b_U|engine workbook platform frmIdU"
  "statusbar|engine engine/audit workbook platform frmIdU frmId_a_U frmId_b_U"
  "Unit1|engine engine/audit workbook platform frmIdU frmId_a_U frmId_b_U statusbar"
  "tools/morvane-sets|engine engine/audit workbook"
  ".|engine engine/audit workbook platform frmIdU frmId_a_U frmId_b_U statusbar Unit1")
# Folders that hold no program code, or may see every floor (tests, benchmarks).
set(outside bench tests resources scripts cmake .ci .git)

if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

# The floor of a folder ("." for the top one) into <out>, and what it may include
# into <out>_allowed; both empty when no listed floor holds it.
function(floor_of folder out)
  set(floor "")
  set(allowed "")
  foreach(entry IN LISTS floors)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 below)
    string(FIND "${folder}/" "${name}/" at)
    string(LENGTH "${name}" length)
    string(LENGTH "${floor}" best)
    if(at EQUAL 0 AND (floor STREQUAL "" OR length GREATER best))
      set(floor "${name}")
      string(REPLACE " " ";" allowed "${below}")
    endif()
  endforeach()
  set(${out} "${floor}" PARENT_SCOPE)
  set(${out}_allowed "${allowed}" PARENT_SCOPE)
endfunction()

set(problems "")

file(GLOB_RECURSE sources RELATIVE ${ROOT} LIST_DIRECTORIES false
     ${ROOT}/*.h ${ROOT}/*.cpp ${ROOT}/*.inl)
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" top "${source}")
  if(NOT source MATCHES "/")
    set(top ".")
  endif()
  # Build trees (build/, build-sanitize/, ...) hold generated code, not ours.
  if(top IN_LIST outside OR top MATCHES "^build")
    continue()
  endif()
  get_filename_component(folder "${source}" DIRECTORY)
  if(folder STREQUAL "")
    set(folder ".")
  endif()
  floor_of("${folder}" floor)
  set(allowed ${floor_allowed})
  if(floor STREQUAL "")
    list(APPEND problems "${source}: its folder is on no floor (add it to tests/floors/CheckIncludes.cmake)")
    continue()
  endif()
  list(APPEND allowed "${floor}")

  file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    # Scintilla is the platform's to talk to: the windows see a list editor.
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<Qsci/" AND NOT floor STREQUAL "platform")
      list(APPEND problems "${source}: talks to Scintilla, which only the platform does")
    endif()
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<(Q[A-Za-z]*)")
      if(floor MATCHES "^engine(/|$)")
        list(APPEND problems "${source}: the engine includes Qt (${CMAKE_MATCH_1})")
      endif()
      continue()
    endif()
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    # uic's and moc's output lives in the build tree.
    if(header MATCHES "^ui_[A-Za-z0-9_]+\\.h$" OR header MATCHES "\\.moc$")
      continue()
    endif()
    if(NOT EXISTS ${ROOT}/${header})
      list(APPEND problems "${source}: \"${header}\" does not name a file from the root")
      continue()
    endif()
    get_filename_component(from "${header}" DIRECTORY)
    if(from STREQUAL "")
      set(from ".")
    endif()
    floor_of("${from}" from_floor)
    set(ok FALSE)
    if(NOT from_floor STREQUAL "" AND from_floor IN_LIST allowed)
      set(ok TRUE)
    elseif("ground" IN_LIST allowed AND header IN_LIST ground)
      set(ok TRUE)
    endif()
    if(source IN_LIST ground AND NOT header IN_LIST ground)
      list(APPEND problems "${source}: a ground-floor header includes \"${header}\", which is not on the ground floor")
    endif()
    # The engine's internals are its own: only the engine itself looks inside.
    if(from_floor STREQUAL "engine/internal" AND NOT floor MATCHES "^engine(/|$)")
      set(ok FALSE)
    endif()
    if(NOT ok)
      list(APPEND problems "${source}: includes \"${header}\" from above or beside its floor (${floor})")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes that break the floors:\n  ${text}")
endif()
message(STATUS "Floors hold")
