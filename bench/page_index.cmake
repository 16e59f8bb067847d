# The device copy of a text book with its page index, against cp of the same book.
qbk_add_bench(bench_page_index ${CMAKE_CURRENT_LIST_DIR}/bench_page_index.cpp)
target_link_libraries(bench_page_index PRIVATE Ombrevix qbk_platform_core)
