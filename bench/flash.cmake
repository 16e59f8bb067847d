# The Flash player in its web view: first frame on screen (cold and warm), memory while playing.
if(TARGET QBKFlashEngine)
  qbk_add_bench(bench_flash_player ${CMAKE_CURRENT_LIST_DIR}/bench_flash_player.cpp)
  target_link_libraries(bench_flash_player PRIVATE qbk_platform_qt qbk_maker_app)
  target_compile_definitions(bench_flash_player PRIVATE
    QBK_BENCH_SAMPLE_MOVIE="${QBK_BIN_DIR}/samples/sample.swf"
    QBK_BENCH_MENU_MOVIE="${QBK_BIN_DIR}/main_r_En.swf"
    QBK_BENCH_ENGINE="$<TARGET_FILE:QBKFlashEngine>")
  add_dependencies(bench_flash_player qbk_movies QBKFlashEngine)
endif()
