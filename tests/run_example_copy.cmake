# What scripts/run opens with no arguments: a copy of the example made once under build/, so
# that the window's saves (the setup, the programming file a compile writes beside it) go to the
# copy and are there again at the next run, and the tracked example the tests read stays as
# shipped. scripts/run runs in a checkout of its own whose setup, build and brimlow stand in:
# the brimlow notes what it opened, as it found it, and saves there as a user does.
# Run with -DSOURCE_DIR= and -DWORK_DIR=.
cmake_minimum_required(VERSION 3.21)
set(root ${WORK_DIR}/checkout)
file(REMOVE_RECURSE ${root})
file(MAKE_DIRECTORY ${root}/scripts ${root}/build/debug/bin)
file(COPY ${SOURCE_DIR}/scripts/run DESTINATION ${root}/scripts)
file(COPY ${SOURCE_DIR}/examples DESTINATION ${root})
file(WRITE ${root}/scripts/setup "#!/usr/bin/env bash\nexit 0\n")
file(WRITE ${root}/scripts/build "#!/usr/bin/env bash\nexit 0\n")
set(noted ${WORK_DIR}/noted)
file(WRITE ${root}/build/debug/bin/brimlow "#!/usr/bin/env bash
set -euo pipefail
printf '%s\\n' \"$@\" > '${noted}/opened'
cp \"$1\" '${noted}/found'
echo '<!-- saved by the user -->' >> \"$1\"
echo 'compiled by the user' > \"\${1%.lmx}.sif\"
")
foreach(script scripts/setup scripts/build build/debug/bin/brimlow)
    file(CHMOD ${root}/${script} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()

function(run_window pass)
    file(REMOVE_RECURSE ${noted})
    file(MAKE_DIRECTORY ${noted})
    execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${root}/scripts/run
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${pass}: scripts/run failed (${rc}): ${out}")
    endif()
    file(STRINGS ${noted}/opened opened)
    list(GET opened 0 setup)
    set(setup ${setup} PARENT_SCOPE)
    set(opened ${opened} PARENT_SCOPE)
endfunction()

# The example the tests read, as shipped, whatever the window saved.
function(expect_example_as_shipped pass)
    file(GLOB_RECURSE shipped RELATIVE ${SOURCE_DIR}/examples ${SOURCE_DIR}/examples/*)
    file(GLOB_RECURSE now RELATIVE ${root}/examples ${root}/examples/*)
    if(NOT shipped STREQUAL now)
        message(FATAL_ERROR "${pass}: examples/ holds ${now}, shipped ${shipped}")
    endif()
    foreach(name ${shipped})
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE_DIR}/examples/${name}
                                ${root}/examples/${name} RESULT_VARIABLE differs)
        if(differs)
            message(FATAL_ERROR "${pass}: the window changed examples/${name}")
        endif()
    endforeach()
endfunction()

run_window("the first run")
string(FIND "${setup}" "${root}/build/" in_build)
if(NOT in_build EQUAL 0)
    message(FATAL_ERROR "the window edits ${setup}, not a copy under build/")
endif()
if(NOT opened STREQUAL "${setup};--design;${root}/build/example/demo.bdsn")
    message(FATAL_ERROR "the window opened ${opened}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE_DIR}/examples/demo.lmx ${noted}/found
                RESULT_VARIABLE differs)
if(differs)
    message(FATAL_ERROR "the first run's copy is not the example as shipped")
endif()
expect_example_as_shipped("the first run")
set(first ${setup})

run_window("the second run")
if(NOT setup STREQUAL first)
    message(FATAL_ERROR "the second run opened ${setup}, the first ${first}")
endif()
file(READ ${noted}/found found)
string(FIND "${found}" "<!-- saved by the user -->" kept)
if(kept EQUAL -1)
    message(FATAL_ERROR "the second run lost the first run's save")
endif()
file(READ ${root}/build/example/demo.sif sif)
if(NOT sif STREQUAL "compiled by the user\n")
    message(FATAL_ERROR "the programming file the first run wrote is gone: ${sif}")
endif()
expect_example_as_shipped("the second run")
file(REMOVE_RECURSE ${root} ${noted})
message(STATUS "scripts/run opens build/example/demo.lmx, made once from the example")
