# The loader's figure downloads from a local cpp-httplib server and checks with the game's
# content checker.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(bench_${name} PRIVATE akshar_contentcheck PkgConfig::CPP_HTTPLIB)
