# Writes the lunar year and solar term tables of pages/JS/lunar.js as C++ constants, so that the
# pages and the native side read one table and can never drift apart.
# Run as: cmake -DSOURCE=<pages/JS/lunar.js> -DOUT=<LunarTable.inc> -P lunar_table.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${SOURCE} text)

function(table_block begin end out)
    string(FIND "${text}" "${begin}" from)
    string(FIND "${text}" "${end}" to)
    if(from EQUAL -1 OR to LESS from)
        message(FATAL_ERROR "${SOURCE} has no block \"${begin}\"")
    endif()
    math(EXPR length "${to} - ${from}")
    string(SUBSTRING "${text}" ${from} ${length} body)
    # Comments name bits and years that are no part of the table.
    string(REGEX REPLACE "//[^\n]*" "" body "${body}")
    set(${out} "${body}" PARENT_SCOPE)
endfunction()

function(number body name out)
    if(NOT body MATCHES "var ${name} = ([0-9]+);")
        message(FATAL_ERROR "${SOURCE} has no ${name}")
    endif()
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

table_block("// BEGIN generated lunar year table" "// END generated lunar year table" years)
number("${years}" LUNAR_FIRST_YEAR lunarFirst)
number("${years}" LUNAR_LAST_YEAR lunarLast)
string(REGEX MATCHALL "0x[0-9a-f]+" entries "${years}")
list(LENGTH entries count)
math(EXPR expected "${lunarLast} - ${lunarFirst} + 1")
if(NOT count EQUAL expected)
    message(FATAL_ERROR "${SOURCE}: ${count} lunar years for ${lunarFirst}-${lunarLast}")
endif()
list(JOIN entries ", " entries)

table_block("// BEGIN generated solar term table" "// END generated solar term table" terms)
number("${terms}" sTermFirstYear termFirst)
number("${terms}" sTermLastYear termLast)
if(NOT terms MATCHES "var sTermBase = \\[([0-9, ]+)\\];")
    message(FATAL_ERROR "${SOURCE} has no sTermBase")
endif()
set(base "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "'[0-9a-f]+'" pieces "${terms}")
string(REPLACE "'" "" digits "${pieces}")
string(REPLACE ";" "" digits "${digits}")
string(LENGTH "${digits}" digitCount)
math(EXPR expected "(${termLast} - ${termFirst} + 1) * 12")
if(NOT digitCount EQUAL expected)
    message(FATAL_ERROR "${SOURCE}: ${digitCount} solar term digits for ${termFirst}-${termLast}")
endif()

file(CONFIGURE OUTPUT ${OUT} CONTENT "// Written from pages/JS/lunar.js when the program is built.
constexpr int kLunarFirstYear = ${lunarFirst};
constexpr int kLunarLastYear = ${lunarLast};
constexpr unsigned kLunarYears[] = {${entries}};
constexpr int kTermFirstYear = ${termFirst};
constexpr int kTermLastYear = ${termLast};
constexpr int kTermBase[24] = {${base}};
constexpr char kTermDigits[] = \"${digits}\";
")
