# The page editor: pagination of 1 MB texts and one full paint of a busy spread.
qbk_add_bench(bench_editor ${CMAKE_CURRENT_LIST_DIR}/bench_editor.cpp)
target_link_libraries(bench_editor PRIVATE qbkmakerctl_document qbkmakerctl_control)
target_compile_definitions(bench_editor PRIVATE QBK_BENCH_LIBRARY="$<TARGET_FILE:Ombrevix>")
add_dependencies(bench_editor Ombrevix)
