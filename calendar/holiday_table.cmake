# Writes the shipped schedule of days off and adjusted workdays (calendar/holidays-cn.json) as a
# C++ string constant, so the program carries it and never looks for the file.
# Run as: cmake -DSOURCE=<holidays-cn.json> -DOUT=<HolidayTable.inc> -P holiday_table.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${SOURCE} text)
if(text MATCHES "\\)holidays\"")
    message(FATAL_ERROR "${SOURCE} holds the literal's closing delimiter")
endif()
file(WRITE ${OUT} "// Written from calendar/holidays-cn.json when the program is built.\n"
                  "constexpr const char kShippedHolidays[] = R\"holidays(${text})holidays\";\n")
