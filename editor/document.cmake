# The page editor's document library: pages and page objects with their drawing, pagination and
# the document file (Qt Gui, never a widget). Included by editor/CMakeLists.txt and, in the
# sanitizer leg that leaves the editor out, by fuzz/CMakeLists.txt.
find_package(Qt6 REQUIRED COMPONENTS Gui)
add_library(qbkmakerctl_document OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/document/book_document.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document/book_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document/document_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document/flash_archive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document/geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document/image_archive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document/qbk_object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document/text_box_archive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render/object_drawing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render/page_painter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render/picture_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render/text_box_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render/text_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources/qbkmakerctl.qrc
  ${CMAKE_CURRENT_LIST_DIR}/text/pagination.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text/text_decoding.cpp
)
set_target_properties(qbkmakerctl_document PROPERTIES AUTORCC ON)
target_include_directories(qbkmakerctl_document PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qbkmakerctl_document PUBLIC Qt6::Gui qbk_platform_core)
