# Text and picture books written and read back, against cp of the same bytes.
qbk_add_bench(bench_container_books ${CMAKE_CURRENT_LIST_DIR}/bench_container_books.cpp)
target_link_libraries(bench_container_books PRIVATE Ombrevix qbk_platform_core)
