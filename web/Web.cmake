# The browser build: Debian's emscripten, the C libraries from web/build-libs.sh (scripts/web
# passes AKSHAR_WEB_PREFIX), the header-only libraries from the system. Defines the same
# targets the desktop build gets from pkg-config and find_package.
set(AKSHAR_WEB_PREFIX "" CACHE PATH "install prefix of the web libraries (web/build-libs.sh)")
set(AKSHAR_WEB_FONT_DIR "/usr/share/fonts/truetype/noto" CACHE PATH "Noto fonts packed with the page")
if(NOT EXISTS "${AKSHAR_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "AKSHAR_WEB_PREFIX='${AKSHAR_WEB_PREFIX}' has no libSDL2.a: build through scripts/web")
endif()
set(_p "${AKSHAR_WEB_PREFIX}")

function(akshar_web_lib name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(_libs)
  foreach(a ${ARGN})
    list(APPEND _libs "${_p}/lib/${a}")
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_p}/include;${_p}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${_libs}")
endfunction()
# By path: emcc's -lSDL2_image / -lSDL2_mixer mean its own (downloaded) ports.
akshar_web_lib(PkgConfig::SDL2 libSDL2.a)
akshar_web_lib(PkgConfig::SDL2_TTF libSDL2_ttf.a libharfbuzz.a libfreetype.a)
akshar_web_lib(PkgConfig::SDL2_IMAGE libSDL2_image.a)
akshar_web_lib(PkgConfig::SDL2_MIXER libSDL2_mixer.a)
add_library(CURL::libcurl INTERFACE IMPORTED GLOBAL)     # fetch instead (engine/web)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)  # one thread in the page

# nlohmann-json and utfcpp are header-only: their folders alone, not all of /usr/include.
set(_hdr "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${_hdr}")
foreach(d nlohmann utf8cpp)
  if(NOT EXISTS "/usr/include/${d}")
    message(FATAL_ERROR "/usr/include/${d} missing: run scripts/setup")
  endif()
  file(CREATE_LINK "/usr/include/${d}" "${_hdr}/${d}" SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_hdr}")
set(UTFCPP_INCLUDE_DIR "${_hdr}/utf8cpp")

# Game code turns library exceptions (a broken download, say) into error texts: keep catching.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine
  "SHELL:-include ${AKSHAR_SOURCE_DIR}/src/engine/web/Compat.h")
add_link_options(-fexceptions)

# The page's executable: script + wasm + one data file with the assets and the fonts, from the
# folder web/pack-assets.sh prepares (scripts/web passes it), else the source assets as they are.
set(AKSHAR_WEB_PACK "" CACHE PATH "assets/ and fonts/ to pack (web/pack-assets.sh)")
function(akshar_web_executable target)
  if(AKSHAR_WEB_PACK)
    set(_assets_dir "${AKSHAR_WEB_PACK}/assets")
    set(_font_dir "${AKSHAR_WEB_PACK}/fonts")
  else()
    set(_assets_dir "${AKSHAR_SOURCE_DIR}/assets")
    set(_font_dir "${AKSHAR_WEB_FONT_DIR}")
  endif()
  set(_fonts)
  set(_font_files)
  foreach(f NotoSansDevanagari-Regular NotoSansDevanagari-Bold NotoSans-Regular NotoSans-Bold
            NotoSansSymbols2-Regular NotoSansSymbols-Regular NotoSansSymbols-Bold)
    if(EXISTS "${_font_dir}/${f}.ttf")
      # Where the text backend looks for the Noto fonts on a Debian desktop.
      list(APPEND _fonts "SHELL:--preload-file ${_font_dir}/${f}.ttf@/usr/share/fonts/truetype/noto/${f}.ttf")
      list(APPEND _font_files "${_font_dir}/${f}.ttf")
    endif()
  endforeach()
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sFORCE_FILESYSTEM=1
    -lidbfs.js
    "SHELL:--js-library ${AKSHAR_SOURCE_DIR}/src/engine/web/library_akshar.js"
    "SHELL:--pre-js ${AKSHAR_SOURCE_DIR}/src/engine/web/pre.js"
    -sEXPORTED_FUNCTIONS=_main,_akshar_command,_akshar_back,_akshar_pause,_akshar_bench_frames,_akshar_tick,_akshar_stop
    -sEXPORTED_RUNTIME_METHODS=ccall,FS,IDBFS,UTF8ToString,addRunDependency,removeRunDependency
    "SHELL:--preload-file ${_assets_dir}@/assets"
    ${_fonts})
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  file(GLOB_RECURSE _assets CONFIGURE_DEPENDS "${_assets_dir}/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${AKSHAR_SOURCE_DIR}/src/engine/web/pre.js;${AKSHAR_SOURCE_DIR}/src/engine/web/library_akshar.js;${_assets};${_font_files}")
endfunction()
