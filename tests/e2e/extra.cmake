# The play-throughs download from a real HTTP server on 127.0.0.1.
target_link_libraries(test_${dir} PRIVATE PkgConfig::CPP_HTTPLIB)
