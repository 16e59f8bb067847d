# QBKMaker: the maker's window program. Everything but main() forms qbk_maker_app, which the
# window tests drive offscreen. It reaches the page editor only through platform/qt's control
# hosting and links neither the editor nor the container library.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

file(GLOB QBK_MAKER_APP_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/core/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/core/pages/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/media/*.cpp)
file(GLOB QBK_MAKER_APP_HEADERS CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/core/*.h ${CMAKE_CURRENT_SOURCE_DIR}/core/pages/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/media/*.h)
# The model library (no widgets) and the reusable controls are built by model.cmake and
# widgets.cmake.
list(REMOVE_ITEM QBK_MAKER_APP_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core/main.cpp
  ${QBK_MAKER_MODEL_SOURCES} ${QBK_MAKER_WIDGETS_SOURCES})
# The audio page's classes come from qbk_maker_audio (maker/audio.cmake).
list(REMOVE_ITEM QBK_MAKER_APP_SOURCES ${QBK_MAKER_AUDIO_SOURCES})
list(REMOVE_ITEM QBK_MAKER_APP_HEADERS ${QBK_MAKER_AUDIO_HEADERS})

add_library(qbk_maker_app STATIC ${QBK_MAKER_APP_SOURCES} ${QBK_MAKER_APP_HEADERS})
set_target_properties(qbk_maker_app PROPERTIES AUTOMOC ON)
target_include_directories(qbk_maker_app PUBLIC
  ${CMAKE_CURRENT_SOURCE_DIR}/core ${CMAKE_CURRENT_SOURCE_DIR}/core/pages
  ${CMAKE_CURRENT_SOURCE_DIR}/media)
target_link_libraries(qbk_maker_app PUBLIC Qt6::Widgets qbk_platform_qt
  qbk_platform_core qbk_maker_model qbk_maker_widgets qbk_maker_audio qbk_export_qt
  qbk_text_pages)

add_executable(QBKMaker ${CMAKE_CURRENT_SOURCE_DIR}/core/main.cpp)
find_package(Qt6 REQUIRED COMPONENTS OpenGLWidgets)
target_link_libraries(QBKMaker PRIVATE qbk_maker_app Qt6::OpenGLWidgets)
# The editor's module is created by class identifier from beside the program.
if(TARGET QBKMakerCtl)
  add_dependencies(QBKMaker QBKMakerCtl)
endif()
