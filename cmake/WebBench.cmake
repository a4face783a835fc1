# The crowd benchmark for the browser (make bench-web): bench/game_crowd.cpp as a module of its own
# with the content packed, beside a page that runs it, in POSSE_WEB_BENCH_OUT.
set(POSSE_WEB_BENCH_OUT "${CMAKE_SOURCE_DIR}/build/web-bench" CACHE PATH "Where the benchmark page is written")
web_target(benchmark::benchmark INCLUDES ${web_inc} LIBS ${web_lib}/libbenchmark.a)
add_executable(bench_game_crowd_web ${CMAKE_SOURCE_DIR}/bench/game_crowd.cpp)
target_link_libraries(bench_game_crowd_web PRIVATE posse_all benchmark::benchmark posse_warnings)
target_compile_definitions(bench_game_crowd_web PRIVATE POSSE_CONTENT_DIR="/content")
set_target_properties(bench_game_crowd_web PROPERTIES OUTPUT_NAME bench SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${POSSE_WEB_BENCH_OUT}")
set_property(TARGET bench_game_crowd_web APPEND PROPERTY LINK_DEPENDS ${web_content})
target_link_options(bench_game_crowd_web PRIVATE ${posse_web_module_options} -sEXIT_RUNTIME=1
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
configure_file(${CMAKE_SOURCE_DIR}/tests/web/bench.html ${POSSE_WEB_BENCH_OUT}/index.html COPYONLY)
