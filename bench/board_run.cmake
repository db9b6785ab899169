# A whole board inspected by the machine program on the simulated machine with the stage moving at
# its configured speed; reuses the end-to-end session (scripted dialogs, a folder of its own).
aoi_benchmark(board_run LIBS aoi_zep970 aoi_demo_generator)
target_sources(bench_board_run PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/ScriptedDialogs.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/TempFolder.cpp)
target_include_directories(bench_board_run PRIVATE ${PROJECT_SOURCE_DIR})
