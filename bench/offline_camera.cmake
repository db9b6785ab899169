# A field of the offline station's simulated camera composed from JPEG tiles, against decoding the
# same tiles and pasting them with plain matrix copies.
aoi_benchmark(offline_camera LIBS aoi_offline)
target_include_directories(bench_offline_camera PRIVATE ${PROJECT_SOURCE_DIR})
