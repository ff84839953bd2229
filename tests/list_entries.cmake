# Lists the tests of a test program and writes the ctest entries that run them: one entry per
# test suite, a suite of more than PER_ENTRY tests split into entries of as near the same number
# of tests as can be, each test in exactly one entry. The file written calls ruru_entry(NAME
# FILTER TESTS) once per entry; the program's include file (tests/CMakeLists.txt) defines it.
# Run with -DPROGRAM= -DPREFIX= -DPER_ENTRY= -DOUTPUT=.
cmake_minimum_required(VERSION 3.21)
execute_process(COMMAND ${PROGRAM} --gtest_list_tests
                OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${rc}):\n${listed}\n${errors}")
endif()

set(text "")
set(suite "")
set(names "")

# Writes the entries of the suite read so far.
macro(flush_suite)
    if(NOT suite STREQUAL "")
        list(LENGTH names count)
        if(count GREATER PER_ENTRY)
            math(EXPR parts "(${count} + ${PER_ENTRY} - 1) / ${PER_ENTRY}")
            set(first 0)
            foreach(part RANGE 1 ${parts})
                # The first (count % parts) entries take one test more.
                math(EXPR size "${count} / ${parts}")
                math(EXPR rest "${count} % ${parts}")
                if(part LESS_EQUAL rest)
                    math(EXPR size "${size} + 1")
                endif()
                list(SUBLIST names ${first} ${size} chunk)
                math(EXPR first "${first} + ${size}")
                list(TRANSFORM chunk PREPEND "${suite}.")
                list(JOIN chunk ":" filter)
                string(APPEND text "ruru_entry([==[${PREFIX}${suite}.${part}]==] [==[${filter}]==] ${size})\n")
            endforeach()
        elseif(count GREATER 0)
            string(APPEND text "ruru_entry([==[${PREFIX}${suite}]==] [==[${suite}.*]==] ${count})\n")
        endif()
    endif()
    set(names "")
endmacro()

string(REPLACE ";" "\\;" listed "${listed}")
string(REPLACE "\n" ";" lines "${listed}")
foreach(line IN LISTS lines)
    # A test (indented), or a suite ("Suite." maybe followed by "  # TypeParam = ...").
    if(line MATCHES "^  ([^ #]+)")
        set(test "${CMAKE_MATCH_1}")
        # Disabled tests run in no entry, as they ran in no run of the whole program.
        if(NOT test MATCHES "^DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
            list(APPEND names "${test}")
        endif()
    elseif(line MATCHES "^([^ #]+)\\.( *#.*)?$")
        flush_suite()
        set(suite "${CMAKE_MATCH_1}")
    endif()
endforeach()
flush_suite()

if(text STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} lists no tests:\n${listed}")
endif()
# Written whole or not at all: ctest may read the file while a build runs.
file(WRITE "${OUTPUT}.new" "${text}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
