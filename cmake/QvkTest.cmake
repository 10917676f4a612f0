# qvk_add_test(NAME name SOURCES ... LIBS ... [SHARDS n] [TIMEOUT s]): one QTest program,
# registered with CTest, run on the offscreen platform. A test that must wait on the kernel (a
# silent peer noticed by TCP's own checks) carries the CTest label `slow` and runs with all the
# others. SHARDS registers a long program n times, as name-1 ... name-n, each running a share of its
# functions (-shard k/n); its main is QVK_TEST_MAIN_SHARDED (tests/support/TestShard.h). The shares
# run at the same time: their peers must not listen on one address and port (a file port's 6666).
function(qvk_add_test)
    cmake_parse_arguments(ARG "" "NAME;TIMEOUT;SHARDS" "SOURCES;LIBS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE qvk_testsupport Qt5::Test ${ARG_LIBS})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    # Sanitized programs run several times slower.
    if(QVK_SANITIZE)
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 4")
    endif()
    if(NOT ARG_SHARDS)
        set(_tests ${ARG_NAME})
        add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    else()
        set(_tests)
        foreach(_share RANGE 1 ${ARG_SHARDS})
            add_test(NAME ${ARG_NAME}-${_share} COMMAND ${ARG_NAME} -shard ${_share}/${ARG_SHARDS})
            list(APPEND _tests ${ARG_NAME}-${_share})
        endforeach()
    endif()
    set_tests_properties(${_tests} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        TIMEOUT ${ARG_TIMEOUT})
endfunction()
