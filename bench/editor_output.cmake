# The page editor's book output, in the editor's benchmark program (after bench/editor.cmake):
# a magazine of 50 busy content spreads written as a picture book.
target_sources(bench_editor PRIVATE ${CMAKE_CURRENT_LIST_DIR}/bench_editor_output.cpp)
