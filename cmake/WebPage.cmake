# The web page: posse.js, posse.wasm and posse.data (the packed content), beside the project's own
# page and loader, all in POSSE_WEB_OUT.
set(POSSE_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page is written")
add_executable(posse_web app/web/main.cpp)
target_link_libraries(posse_web PRIVATE posse_all posse_warnings)
set_target_properties(posse_web PROPERTIES OUTPUT_NAME posse SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${POSSE_WEB_OUT}")
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set_property(TARGET posse_web APPEND PROPERTY LINK_DEPENDS ${web_content})
# The UI font goes into the packed files at the path the engine looks in first.
find_file(POSSE_WEB_FONT DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_CMAKE_FIND_ROOT_PATH REQUIRED)
target_link_options(posse_web PRIVATE ${posse_web_module_options}
  -sEXPORTED_FUNCTIONS=_main,_posse_run_report,_posse_flush -sEXPORTED_RUNTIME_METHODS=UTF8ToString -lidbfs.js
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${POSSE_WEB_FONT}@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
foreach(page index.html posse-page.js)
  configure_file(${CMAKE_SOURCE_DIR}/app/web/${page} ${POSSE_WEB_OUT}/${page} COPYONLY)
endforeach()
