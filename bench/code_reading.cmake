# The code readers over a set of code windows, against the library's own read of the same windows.
aoi_benchmark(code_reading LIBS aoi_vision)
target_include_directories(bench_code_reading PRIVATE ${PROJECT_SOURCE_DIR})
