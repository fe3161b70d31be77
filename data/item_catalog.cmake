# Compiles data/item_catalog.tsv into the program: the file's text becomes a raw string literal in a generated
# source, which item_catalog.cpp parses once at first use.
#
# After include(), KORVANTH_ITEM_CATALOG_SOURCE names the generated source; add it to the library that builds
# data/item_catalog.cpp. Editing the .tsv re-runs the configure step, which regenerates the source.

set(_korvanth_catalog_tsv "${CMAKE_CURRENT_LIST_DIR}/item_catalog.tsv")
set(KORVANTH_ITEM_CATALOG_SOURCE "${CMAKE_CURRENT_BINARY_DIR}/generated/data/item_catalog_text.cpp")

file(READ "${_korvanth_catalog_tsv}" KORVANTH_ITEM_CATALOG_TEXT)
string(FIND "${KORVANTH_ITEM_CATALOG_TEXT}" ")catalog_tsv\"" _korvanth_catalog_delimiter)
if(NOT _korvanth_catalog_delimiter EQUAL -1)
    message(FATAL_ERROR "item_catalog.tsv contains the raw-string delimiter )catalog_tsv\"")
endif()

# MSVC refuses a single string literal much beyond 16 KB; split the literal before the catalog grows that far.
string(LENGTH "${KORVANTH_ITEM_CATALOG_TEXT}" _korvanth_catalog_size)
if(_korvanth_catalog_size GREATER 16000)
    message(FATAL_ERROR "item_catalog.tsv is too large for one string literal (${_korvanth_catalog_size} bytes)")
endif()

configure_file("${CMAKE_CURRENT_LIST_DIR}/item_catalog_text.cpp.in" "${KORVANTH_ITEM_CATALOG_SOURCE}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_korvanth_catalog_tsv}")

unset(_korvanth_catalog_tsv)
unset(_korvanth_catalog_delimiter)
unset(_korvanth_catalog_size)
unset(KORVANTH_ITEM_CATALOG_TEXT)
