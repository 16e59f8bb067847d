# The maker's reusable controls, driven offscreen with real widgets.
if(TARGET qbk_maker_widgets)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  qbk_add_test(maker_widgets_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/../editor/qt_test_main.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/image_list_test.cpp
    LIBS qbk_maker_widgets test_support Qt6::Test)
endif()
