# The code readers over a set of code windows, against the earlier readers kept in
# code_reading_baseline.cpp.
aoi_benchmark(code_reading LIBS aoi_vision)
target_sources(bench_code_reading PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/code_reading_baseline.cpp)
target_include_directories(bench_code_reading PRIVATE ${PROJECT_SOURCE_DIR})
