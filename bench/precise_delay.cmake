aoi_benchmark(precise_delay LIBS aoi_devices)
