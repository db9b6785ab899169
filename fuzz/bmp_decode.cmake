aoi_fuzz_target(bmp_decode LIBS aoi_vision)
