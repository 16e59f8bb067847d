# The book project that outlives the window (maker/project/): the project file model without
# widgets (qbk_maker_project, tested directly and fuzzed), and the window's part of it (save,
# open, recent projects, autosave, recovery, the leave question), built into qbk_maker_app.
add_library(qbk_maker_project STATIC ${CMAKE_CURRENT_LIST_DIR}/project/project_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/project/project_file.h
  ${CMAKE_CURRENT_LIST_DIR}/project/book_opening.cpp
  ${CMAKE_CURRENT_LIST_DIR}/project/book_opening.h)
target_include_directories(qbk_maker_project PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qbk_maker_project
  PUBLIC qbk_maker_model Qt6::Core Qt6::Gui
  PRIVATE PkgConfig::LIBZIP PkgConfig::LIBXML2)

file(GLOB QBK_MAKER_PROJECT_WINDOW_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/project/project_keeper*.cpp ${CMAKE_CURRENT_LIST_DIR}/project/project_keeper*.h
  ${CMAKE_CURRENT_LIST_DIR}/project/frm_*.cpp ${CMAKE_CURRENT_LIST_DIR}/project/frm_*.h)
if(TARGET qbk_maker_app AND QBK_MAKER_PROJECT_WINDOW_SOURCES)
  target_sources(qbk_maker_app PRIVATE ${QBK_MAKER_PROJECT_WINDOW_SOURCES})
  target_link_libraries(qbk_maker_app PUBLIC qbk_maker_project)
endif()
