# Presses go in through SDL's own event queue, as a player's would.
target_link_libraries(bench_${name} PRIVATE PkgConfig::SDL2)
