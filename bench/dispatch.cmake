aoi_benchmark(dispatch LIBS aoi_dispatch)
