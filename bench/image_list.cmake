# The thumbnail list: filling the library list from a folder of 200 photos of 12 megapixels,
# beside decoding the same files at thumbnail size alone.
if(TARGET qbk_maker_widgets)
  qbk_add_bench(bench_image_list ${CMAKE_CURRENT_LIST_DIR}/bench_image_list.cpp)
  target_link_libraries(bench_image_list PRIVATE qbk_maker_widgets)
endif()
