# Checks pages/manifest.txt: every file it names exists and every file of the pages' folders is
# in it, and every address the pages and the program use is in it.
# Run as: cmake -DPAGES=<pages folder> -DAPP=<app folder> -P check_manifest.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/manifest.cmake)
tavelo_read_manifest(${PAGES} manifest)
tavelo_manifest_problems(${PAGES} "${manifest}" problems)

set(known "")
foreach(line IN LISTS manifest)
    string(REPLACE "|" ";" fields "${line}")
    list(GET fields 0 type)
    list(GET fields 1 id)
    list(APPEND known "${type}/${id}")
endforeach()

# Appends to the list used every match of pattern in text, rewritten by replacement.
function(tavelo_collect text pattern replacement)
    string(REGEX MATCHALL "${pattern}" found "${text}")
    foreach(f IN LISTS found)
        string(REGEX REPLACE "${pattern}" "${replacement}" f "${f}")
        list(APPEND used "${f}")
    endforeach()
    set(used "${used}" PARENT_SCOPE)
endfunction()

# The addresses as the pages write them (tavelo://app/PNG/134, tvRes('PNG', 140)) and as the
# program asks for them (/tavelo/BITMAP/131, the page numbers HTML_... = 176).
set(used "")
file(GLOB_RECURSE sources ${PAGES}/HTML/* ${PAGES}/JS/* ${PAGES}/CSS/*)
foreach(src IN LISTS sources)
    file(READ ${src} text)
    tavelo_collect("${text}" "tavelo://app/([A-Z]+/[A-Za-z0-9_-]+)" "\\1")
    tavelo_collect("${text}" "tvRes\\('([A-Z]+)', *([0-9]+)\\)" "\\1/\\2")
endforeach()
file(GLOB_RECURSE native ${APP}/*.cpp ${APP}/*.h)
foreach(src IN LISTS native)
    file(READ ${src} text)
    tavelo_collect("${text}" "\"/tavelo/([A-Z]+/[A-Za-z0-9_-]+)\"" "\\1")
    tavelo_collect("${text}" "HTML_[a-z]+ = ([0-9]+)" "HTML/\\1")
endforeach()
list(REMOVE_DUPLICATES used)
list(LENGTH used count)
if(count LESS 20)
    list(APPEND problems "only ${count} addresses found in the sources: the scan is broken")
endif()
foreach(address IN LISTS used)
    # TEST addresses are the page test runner's own.
    if(NOT address IN_LIST known AND NOT address MATCHES "^TEST/")
        list(APPEND problems "${address} is used but not in the manifest")
    endif()
endforeach()

if(problems)
    string(REPLACE ";" "\n  " text "${problems}")
    message(FATAL_ERROR "pages/manifest.txt:\n  ${text}")
endif()
message(STATUS "pages/manifest.txt: ${count} addresses used, all in the manifest")
