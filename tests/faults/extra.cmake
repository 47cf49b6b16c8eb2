# The kill test runs the real game binary; the fault tests serve downloads from 127.0.0.1.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(test_${dir} PRIVATE PkgConfig::CPP_HTTPLIB)
add_dependencies(test_${dir} akshar)
target_compile_definitions(test_${dir} PRIVATE AKSHAR_BIN="$<TARGET_FILE:akshar>" AKSHAR_SOURCE_ROOT="${AKSHAR_SOURCE_DIR}")
