aoi_fuzz_target(stored_tables LIBS aoi_store)
