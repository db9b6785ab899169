aoi_benchmark(field_planning LIBS aoi_vision)
