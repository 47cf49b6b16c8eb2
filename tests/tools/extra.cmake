# The content checker lives in tools/, outside the game libraries.
target_link_libraries(test_tools PRIVATE akshar_contentcheck)
