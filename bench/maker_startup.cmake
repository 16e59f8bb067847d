# The maker's start: from launch to its main window shown and to a clickable menu, beside a
# minimal Qt widget program and a minimal page holding the same Flash player.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(bench_minimal_qt ${CMAKE_CURRENT_LIST_DIR}/minimal_qt_window.cpp)
target_link_libraries(bench_minimal_qt PRIVATE Qt6::Widgets)
set_target_properties(bench_minimal_qt PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_executable(bench_minimal_flash_page ${CMAKE_CURRENT_LIST_DIR}/minimal_flash_page.cpp)
target_link_libraries(bench_minimal_flash_page PRIVATE qbk_platform_qt Qt6::Widgets)
set_target_properties(bench_minimal_flash_page PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
qbk_add_bench(bench_maker_startup ${CMAKE_CURRENT_LIST_DIR}/bench_maker_startup.cpp)
target_link_libraries(bench_maker_startup PRIVATE qbk_platform_core)
target_compile_definitions(bench_maker_startup PRIVATE
  QBK_BENCH_MAKER="$<TARGET_FILE:QBKMaker>" QBK_BENCH_MINIMAL="$<TARGET_FILE:bench_minimal_qt>"
  QBK_BENCH_FLASH_PAGE="$<TARGET_FILE:bench_minimal_flash_page>")
add_dependencies(bench_maker_startup QBKMaker bench_minimal_qt bench_minimal_flash_page qbk_movies)
if(TARGET QBKFlashEngine)
  add_dependencies(bench_maker_startup QBKFlashEngine)
endif()
