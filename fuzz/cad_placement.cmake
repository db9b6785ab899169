aoi_fuzz_target(cad_placement LIBS aoi_editor)
