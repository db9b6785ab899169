aoi_benchmark(template_search LIBS aoi_vision)
