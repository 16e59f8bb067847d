# The maker's reusable controls, driven offscreen with real widgets.
find_package(Qt6 REQUIRED COMPONENTS Test)
if(TARGET qbk_maker_widgets)
  qbk_add_test(maker_widgets_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/../editor/qt_test_main.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/image_list_test.cpp
    LIBS qbk_maker_widgets test_support Qt6::Test)
endif()

# The pages that fill and drive the thumbnail lists: picture library, backgrounds and music.
if(TARGET qbk_maker_app)
  qbk_add_test(maker_media_pages_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/../editor/qt_test_main.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/maker_app_fixtures.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/media_pages_test.cpp
    LIBS qbk_maker_app test_support Qt6::Test)
endif()
