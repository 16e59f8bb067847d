# The maker's models and file utilities: plain classes without widgets, shared by the window
# program and the tests.
find_package(Qt6 REQUIRED COMPONENTS Core Gui)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)

# The window program's own source list leaves these out.
set(QBK_MAKER_MODEL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/core/tbook_type.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/tqbk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media/file_utils.cpp)
add_library(qbk_maker_model STATIC ${QBK_MAKER_MODEL_SOURCES})
# Headers are included as "core/..." and "media/...".
target_include_directories(qbk_maker_model PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qbk_maker_model
  PUBLIC qbk_platform_core Qt6::Core Qt6::Gui
  PRIVATE PkgConfig::LIBZIP PkgConfig::LIBXML2 PkgConfig::UUID)
