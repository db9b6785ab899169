# Helpers that keep each folder's CMakeLists.txt to a line or two.
# Sources are picked up by glob, so adding a file needs no edit here.
include(GoogleTest)

# aoi_library(<target> LIBS <deps...>)
# Builds the folder's logic as a static library and, when the folder has forms (files named Frm*,
# Widget*, BaseForm*, FrameCanvas* or MyFrame*), a second library <target>_forms on top of it with Qt Widgets.
function(aoi_library target)
    cmake_parse_arguments(A "" "" "LIBS;FORMS_LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    set(forms ${sources})
    set(form_pattern "/(Frm|Widget|BaseForm|FrameCanvas|MyFrame)[^/]*$")
    list(FILTER sources EXCLUDE REGEX ${form_pattern})
    list(FILTER forms INCLUDE REGEX ${form_pattern})
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${A_LIBS})
    target_compile_definitions(${target} PUBLIC AOI_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    if(forms)
        add_library(${target}_forms STATIC ${forms})
        target_link_libraries(${target}_forms PUBLIC ${target} Qt6::Widgets ${A_FORMS_LIBS})
    endif()
endfunction()

# aoi_test_suite(<name> [PROCESSORS n] LIBS <deps...>)
# One GoogleTest program per test source of the folder (test_<name>_<file>), so a test file that does
# not build holds up only itself; the shared main sets up Qt. PROCESSORS tells CTest how many cores
# each of its tests keeps busy, so a parallel run does not starve the whole-machine runs.
function(aoi_test_suite name)
    cmake_parse_arguments(A "" "PROCESSORS" "LIBS" ${ARGN})
    if(NOT A_PROCESSORS)
        set(A_PROCESSORS 1)
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(source IN LISTS sources)
        get_filename_component(stem ${source} NAME_WE)
        set(exe test_${name}_${stem})
        add_executable(${exe} ${source})
        target_link_libraries(${exe} PRIVATE aoi_test_main ${A_LIBS})
        gtest_discover_tests(${exe}
            DISCOVERY_MODE PRE_TEST
            WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
            PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" PROCESSORS ${A_PROCESSORS}
            DISCOVERY_TIMEOUT 60)
    endforeach()
endfunction()

# aoi_fuzz_target(<name> LIBS <deps...>)
# fuzz/<name>.cpp defines LLVMFuzzerTestOneInput; the normal build links it with a replay main and
# CTest replays fuzz/corpus/<name>/, the AOI_FUZZ build links it with libFuzzer.
function(aoi_fuzz_target name)
    cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
    if(AOI_FUZZ)
        add_executable(fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    else()
        add_executable(fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
        target_link_libraries(fuzz_${name} PRIVATE aoi_fuzz_replay)
    endif()
    target_link_libraries(fuzz_${name} PRIVATE ${A_LIBS})
    add_test(NAME fuzz_replay_${name}
        COMMAND fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
    set_tests_properties(fuzz_replay_${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# aoi_benchmark(<name> LIBS <deps...>): bench/<name>.cpp as a Google Benchmark program (not a test).
function(aoi_benchmark name)
    cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
    add_executable(bench_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
    target_link_libraries(bench_${name} PRIVATE benchmark::benchmark ${A_LIBS})
endfunction()
