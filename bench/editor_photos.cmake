# The page editor with real photos, in the editor's benchmark program (after bench/editor.cmake):
# paints of a spread of 12-megapixel photos, a drag step, and a magazine of 300 photo spreads.
target_sources(bench_editor PRIVATE ${CMAKE_CURRENT_LIST_DIR}/bench_editor_photos.cpp)
