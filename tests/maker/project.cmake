# The book project file without the window: written whole or not at all, read back complete,
# damaged and newer files refused.
if(TARGET qbk_maker_project)
  qbk_add_test(maker_project_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/../editor/qt_test_main.cpp
      ${CMAKE_CURRENT_LIST_DIR}/model_fixtures.cpp
      ${CMAKE_CURRENT_LIST_DIR}/project_file_test.cpp
    LIBS qbk_maker_project test_support Qt6::Widgets PkgConfig::LIBZIP PkgConfig::LIBXML2)
endif()

# The window's part: save and open in a new window, the leave question, autosave, and the
# recovery of a maker killed with SIGKILL (project_crash_helper is the maker that is killed).
if(TARGET qbk_maker_app)
  add_executable(project_crash_helper ${CMAKE_CURRENT_LIST_DIR}/project_crash_helper.cpp
    ${CMAKE_CURRENT_LIST_DIR}/maker_app_fixtures.cpp)
  target_link_libraries(project_crash_helper PRIVATE qbk_maker_app test_support)
  set_target_properties(project_crash_helper PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  qbk_add_test(maker_project_window_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/../editor/qt_test_main.cpp
      ${CMAKE_CURRENT_LIST_DIR}/maker_app_fixtures.cpp
      ${CMAKE_CURRENT_LIST_DIR}/project_window_test.cpp
    LIBS qbk_maker_app test_support Qt6::Test)
  add_dependencies(maker_project_window_test project_crash_helper)
  if(TARGET QBKMakerCtl AND TARGET Ombrevix)
    add_dependencies(maker_project_window_test QBKMakerCtl Ombrevix)
  endif()
  if(TARGET qbk_generated_data)
    add_dependencies(maker_project_window_test qbk_generated_data)  # the English texts
  endif()
endif()
