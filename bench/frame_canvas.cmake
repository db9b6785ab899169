# Repaint of an editing picture full of frames while a group is dragged, against the picture alone.
aoi_benchmark(frame_canvas LIBS aoi_editor_forms)
target_include_directories(bench_frame_canvas PRIVATE ${PROJECT_SOURCE_DIR})
