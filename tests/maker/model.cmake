# The maker's models and file utilities, driven directly (a QApplication only for fonts and
# pictures).
find_package(Qt6 REQUIRED COMPONENTS Widgets)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
qbk_add_test(maker_model_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../editor/qt_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/model_fixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_utils_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tbook_type_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tqbk_test.cpp
  LIBS qbk_maker_model test_support Qt6::Widgets PkgConfig::LIBZIP PkgConfig::LIBXML2)
