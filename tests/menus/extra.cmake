# One test runs the game binary headless with a script, as a contributor would.
add_dependencies(test_${dir} akshar)
target_compile_definitions(test_${dir} PRIVATE AKSHAR_BIN="$<TARGET_FILE:akshar>")
