# The maker's make page: a 50-spread magazine made through the main window.
if(TARGET qbk_maker_app)
  qbk_add_bench(bench_maker_make ${CMAKE_CURRENT_LIST_DIR}/bench_maker_make.cpp)
  target_link_libraries(bench_maker_make PRIVATE qbk_maker_app)
  target_compile_definitions(bench_maker_make PRIVATE QBK_BENCH_BIN="${QBK_BIN_DIR}")
  add_dependencies(bench_maker_make QBKMakerCtl Ombrevix qbk_generated_data)
endif()
