# Export and import of books: a 2 MB Chinese text book out as EPUB and back, as a user runs qbk.
if(TARGET qbk)
  qbk_add_bench(bench_export ${CMAKE_CURRENT_LIST_DIR}/bench_export.cpp)
  target_link_libraries(bench_export PRIVATE qbk_platform_core)
  target_compile_definitions(bench_export PRIVATE QBK_TOOL="$<TARGET_FILE:qbk>")
  add_dependencies(bench_export qbk)
endif()
