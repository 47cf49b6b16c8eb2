# The kill test runs the real game binary; the fault tests serve downloads from 127.0.0.1.
target_link_libraries(test_${dir} PRIVATE PkgConfig::CPP_HTTPLIB)
add_dependencies(test_${dir} akshar)
target_compile_definitions(test_${dir} PRIVATE AKSHAR_BIN="$<TARGET_FILE:akshar>" AKSHAR_SOURCE_ROOT="${AKSHAR_SOURCE_DIR}")
# Preloaded into the game by the kill test to cut a write short or to take the store's temporary
# file away (tests/faults/write_faults.cc).
add_library(akshar_write_faults MODULE ${CMAKE_CURRENT_SOURCE_DIR}/faults/write_faults.cc)
target_compile_options(akshar_write_faults PRIVATE ${AKSHAR_WARNINGS})
target_link_libraries(akshar_write_faults PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(test_${dir} akshar_write_faults)
target_compile_definitions(test_${dir} PRIVATE AKSHAR_WRITE_FAULTS="$<TARGET_FILE:akshar_write_faults>")
