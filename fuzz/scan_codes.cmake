aoi_fuzz_target(scan_codes LIBS aoi_machine)
