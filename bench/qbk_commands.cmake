# The qbk tool's commands as a user runs them, against cp of the same bytes.
qbk_add_bench(bench_qbk_commands ${CMAKE_CURRENT_LIST_DIR}/bench_qbk_commands.cpp)
target_link_libraries(bench_qbk_commands PRIVATE qbk_platform_core)
target_compile_definitions(bench_qbk_commands PRIVATE QBK_TOOL="$<TARGET_FILE:qbk>")
add_dependencies(bench_qbk_commands qbk)
