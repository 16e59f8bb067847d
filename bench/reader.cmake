# QBKReader: opening a 10 MB text book to its first spread and turning a page, against cp.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
qbk_add_bench(bench_reader ${CMAKE_CURRENT_LIST_DIR}/bench_reader.cpp)
target_link_libraries(bench_reader PRIVATE qbk_reader_core Ombrevix qbk_platform_core)
target_compile_definitions(bench_reader PRIVATE QBK_BENCH_LIBRARY="$<TARGET_FILE:Ombrevix>")
