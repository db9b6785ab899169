aoi_benchmark(fov_planning LIBS aoi_foundation aoi_vision)
target_sources(bench_fov_planning PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/TempFolder.cpp)
