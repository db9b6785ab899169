aoi_benchmark(conventions LIBS aoi_core)
