# A Flash book's steps in the main window: Next to the make page (the cover snapped from the
# movie) and back to the movie, with the web engine kept warm.
if(TARGET qbk_maker_app AND TARGET QBKFlashEngine)
  qbk_add_bench(bench_maker_flash_steps ${CMAKE_CURRENT_LIST_DIR}/bench_maker_flash_steps.cpp)
  target_link_libraries(bench_maker_flash_steps PRIVATE qbk_maker_app qbk_platform_qt)
  target_compile_definitions(bench_maker_flash_steps PRIVATE
    QBK_BENCH_BIN="${QBK_BIN_DIR}"
    QBK_BENCH_MOVIE="${QBK_BIN_DIR}/samples/sample.swf"
    QBK_BENCH_ENGINE="$<TARGET_FILE:QBKFlashEngine>")
  add_dependencies(bench_maker_flash_steps QBKMakerCtl Ombrevix QBKFlashEngine qbk_movies qbk_generated_data)
endif()
