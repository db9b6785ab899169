aoi_fuzz_target(jpeg_decode LIBS aoi_vision)
