cmake_minimum_required(VERSION 3.25)
# The layers of the save library and who may include whom: edit, disk -> load -> core, data;
# the texts of the front ends above the editing rules (never the disk); nothing below the
# window includes Qt.
#   cmake -DSOURCE_DIR=... -P tests/check_layers.cmake
# Fails, naming the file and the include, on any include against the grain.
set(allowed_core core)
set(allowed_data data)
set(allowed_load load core data)
set(allowed_edit edit load core data)
set(allowed_disk disk load core data)
set(allowed_messages messages edit load core data)
set(allowed_tools tools messages edit disk load core data)

set(violations "")
foreach(layer core data load edit disk messages tools)
  file(GLOB sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "^#include [\"<]")
    foreach(line ${includes})
      if(line MATCHES "^#include <Q")
        list(APPEND violations "${source}: ${line} (no Qt below the window)")
      elseif(line MATCHES "^#include \"([a-z_]+)/")
        set(target "${CMAKE_MATCH_1}")
        if(NOT target IN_LIST allowed_${layer})
          list(APPEND violations "${source}: ${line} (${layer} may include only: ${allowed_${layer}})")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n" text)
  message(FATAL_ERROR "Includes against the layers:\n${text}")
endif()
message(STATUS "Every include follows the layers.")
