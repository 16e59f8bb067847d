# The maker's reusable controls (the thumbnail list), a library of widgets without the main window
# so their tests and benchmarks drive them on their own.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

set(QBK_MAKER_WIDGETS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/media/qbk_image_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media/picture_check.cpp)
add_library(qbk_maker_widgets STATIC
  ${QBK_MAKER_WIDGETS_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/media/qbk_image_list.h
  ${CMAKE_CURRENT_LIST_DIR}/media/picture_check.h)
set_target_properties(qbk_maker_widgets PROPERTIES AUTOMOC ON)
# Headers are included as "media/...".
target_include_directories(qbk_maker_widgets PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qbk_maker_widgets PUBLIC Qt6::Widgets qbk_platform_core)
