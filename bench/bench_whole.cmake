# The catalogue load is compared with a plain simdjson parse of the same bytes; the peak-memory
# figure comes from a play-through of the real binary.
find_package(simdjson REQUIRED)
target_link_libraries(bench_${name} PRIVATE simdjson::simdjson)
add_dependencies(bench_${name} akshar)
target_compile_definitions(bench_${name} PRIVATE AKSHAR_BIN="$<TARGET_FILE:akshar>")
