# Helpers for the test, benchmark and fuzz targets of every layer.

# quarnel_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib... [LABELS l...])
function(quarnel_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        QUARNEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUARNEL_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/tests/testdata")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "unit;${ARG_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# quarnel_add_qtest(NAME SOURCES a.cpp LIBS lib...): a Qt Test executable run on the offscreen platform.
function(quarnel_add_qtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    target_compile_definitions(${name} PRIVATE QUARNEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "gui;${ARG_LABELS}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# quarnel_add_bench(NAME SOURCES a.cpp LIBS lib...)
function(quarnel_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
    target_compile_definitions(${name} PRIVATE QUARNEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# quarnel_add_fuzzer(NAME SOURCES a.cpp LIBS lib... [CORPUS dir...] [RUNS n]): a libFuzzer
# target; the test runs it over its seed corpus plus a fixed number of generated
# inputs (20,000 unless RUNS says fewer, for targets whose every input costs file work).
if(NOT TARGET fuzz_all)
    add_custom_target(fuzz_all)
endif()
function(quarnel_add_fuzzer name)
    cmake_parse_arguments(ARG "" "RUNS;MAX_LEN" "SOURCES;LIBS;CORPUS" ${ARGN})
    if(NOT ARG_RUNS)
        set(ARG_RUNS 20000)
    endif()
    if(NOT ARG_MAX_LEN)
        set(ARG_MAX_LEN 4096)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_all ${name})
    set(corpus "")
    if(ARG_CORPUS)
        set(corpus ${ARG_CORPUS})
    endif()
    # libFuzzer writes new inputs into the first folder it is given: a scratch
    # folder in the build tree, so the seed folders stay as committed.
    set(scratch ${CMAKE_CURRENT_BINARY_DIR}/${name}_scratch)
    file(MAKE_DIRECTORY ${scratch})
    add_test(NAME ${name} COMMAND ${name} -runs=${ARG_RUNS} -seed=1 -max_len=${ARG_MAX_LEN} ${scratch} ${corpus})
    set_tests_properties(${name} PROPERTIES LABELS fuzz ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endfunction()
