# Writes the festival tables and solar term names of pages/JS/lunar.js (sFtv, lFtv, wFtv,
# solarTerm) as C++ constants, so the terminal calendar names days as the page does.
# Run as: cmake -DSOURCE=<pages/JS/lunar.js> -DOUT=<FestivalTable.inc> -P festival_table.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${SOURCE} text)

# The quoted items of "var <name> = [ ... ];" as month/day (or week/weekday) digits and a name.
function(festival_items name out)
    if(NOT text MATCHES "var ${name} = \\[([^]]*)\\];")
        message(FATAL_ERROR "${SOURCE} has no ${name}")
    endif()
    string(REGEX MATCHALL "'[^']*'" items "${CMAKE_MATCH_1}")
    set(rows "")
    foreach(item IN LISTS items)
        if(NOT item MATCHES "^'([0-9][0-9])([0-9])([0-9])[ *]([^' ]+)'$")
            message(FATAL_ERROR "${SOURCE}: ${name} item ${item} is not \"MMDD name\"")
        endif()
        math(EXPR month "1${CMAKE_MATCH_1} - 100")
        math(EXPR day "${CMAKE_MATCH_2} * 10 + ${CMAKE_MATCH_3}")
        string(APPEND rows "    {${month}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${day}, \"${CMAKE_MATCH_4}\"},\n")
    endforeach()
    set(${out} "${rows}" PARENT_SCOPE)
endfunction()

if(NOT text MATCHES "var solarTerm = \\[([^]]*)\\];")
    message(FATAL_ERROR "${SOURCE} has no solarTerm")
endif()
string(REGEX MATCHALL "'[^']+'" terms "${CMAKE_MATCH_1}")
list(LENGTH terms termCount)
if(NOT termCount EQUAL 24)
    message(FATAL_ERROR "${SOURCE}: ${termCount} solar term names")
endif()
string(REPLACE "'" "\"" terms "${terms}")
list(JOIN terms ", " terms)

festival_items(sFtv solar)
festival_items(lFtv lunar)
festival_items(wFtv week)

file(CONFIGURE OUTPUT ${OUT} CONTENT "// Written from pages/JS/lunar.js when the program is built.
// Each row: month, the day's two digits (for a week festival: the week and the weekday), the day,
// the name.
constexpr const char* kTermNames[24] = {${terms}};
constexpr FestivalRow kSolarFestivals[] = {
${solar}};
constexpr FestivalRow kLunarFestivals[] = {
${lunar}};
constexpr FestivalRow kWeekFestivals[] = {
${week}};
")
