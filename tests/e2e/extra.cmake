# The play-throughs download from a real HTTP server on 127.0.0.1 (cpp-httplib).
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(test_${dir} PRIVATE PkgConfig::CPP_HTTPLIB)
