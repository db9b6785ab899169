aoi_benchmark(bitmaps LIBS aoi_vision opencv_imgproc)
