aoi_fuzz_target(message_table LIBS aoi_core)
