# The tests run a real HTTP server on 127.0.0.1.
target_link_libraries(test_${dir} PRIVATE PkgConfig::CPP_HTTPLIB)

# The content checker judges downloads before they replace the local copies.
if(TARGET akshar_contentcheck)
  target_link_libraries(test_${dir} PRIVATE akshar_contentcheck)
  target_compile_definitions(test_${dir} PRIVATE AKSHAR_HAVE_CONTENTCHECK=1)
endif()
