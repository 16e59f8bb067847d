# The maker's window: language texts and skins, start-up, the window-level handlers, the
# notifications of the editor, the three small windows and the file utilities on widgets.
if(TARGET qbk_maker_app)
  qbk_add_test(maker_app_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/../editor/qt_test_main.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/maker_app_fixtures.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/lang_text_test.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/form_skin_test.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/startup_test.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/dialogs_test.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/snapshot_flash_test.cpp
    LIBS qbk_maker_app test_support)
  # The book-type menu's native stand-in and plain menu, with the shipped movies and language
  # files of build/bin.
  qbk_add_test(maker_menu_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/../editor/qt_test_main.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/maker_app_fixtures.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/menu_page_test.cpp
    LIBS qbk_maker_app test_support Qt6::Test)
  target_compile_definitions(maker_menu_test PRIVATE QBK_PROGRAM_FOLDER="${QBK_BIN_DIR}")
  foreach(data qbk_movies qbk_generated_data)
    if(TARGET ${data})
      add_dependencies(maker_menu_test ${data})
    endif()
  endforeach()
  # The author's road with the real editor control and the container library from build/bin.
  qbk_add_test(maker_workflow_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/../editor/qt_test_main.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/maker_app_fixtures.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/maker_window.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/workflow_test.cpp
    LIBS qbk_maker_app test_support Qt6::Test ${CMAKE_DL_LIBS})
  if(TARGET QBKMakerCtl AND TARGET Ombrevix)
    add_dependencies(maker_workflow_test QBKMakerCtl Ombrevix QBKMaker)
  endif()
endif()
# Flash books and picture books: the Flash page's lists, the library loader and the make step.
if(TARGET qbk_maker_app)
  qbk_add_test(maker_picture_book_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/../editor/qt_test_main.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/maker_app_fixtures.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/maker_window.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/picture_book_test.cpp
    LIBS qbk_maker_app test_support Qt6::Test)
  if(TARGET QBKMakerCtl AND TARGET Ombrevix)
    add_dependencies(maker_picture_book_test QBKMakerCtl Ombrevix)
  endif()
  if(TARGET qbk_movies)
    add_dependencies(maker_picture_book_test qbk_movies)  # the sample movie
  endif()
endif()
# Every book kind through the real window, from the menu to the book read back from the reader's
# book folder, with the shipped data set of build/bin.
if(TARGET qbk_maker_app)
  qbk_add_test(maker_e2e_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/../editor/qt_test_main.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/maker_app_fixtures.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/maker_window.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/e2e_test.cpp
    LIBS qbk_maker_app test_support Qt6::Test PkgConfig::LIBZIP ${CMAKE_DL_LIBS})
  if(TARGET QBKMakerCtl AND TARGET Ombrevix)
    add_dependencies(maker_e2e_test QBKMakerCtl Ombrevix)
  endif()
  if(TARGET qbk_movies)
    add_dependencies(maker_e2e_test qbk_movies)  # the sample movie
  endif()
  if(TARGET qbk_generated_data)
    add_dependencies(maker_e2e_test qbk_generated_data)  # backgrounds, music, covers, categories
  endif()
endif()
# The side panels of the editing page, and a magazine made through the window end to end.
if(TARGET qbk_maker_app)
  foreach(suite side_panels magazine_e2e)
    qbk_add_test(maker_${suite}_test
      SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/../editor/qt_test_main.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/maker_app_fixtures.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/maker_window.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/editing_window.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/${suite}_test.cpp
      LIBS qbk_maker_app test_support Qt6::Test ${CMAKE_DL_LIBS})
    if(TARGET QBKMakerCtl AND TARGET Ombrevix)
      add_dependencies(maker_${suite}_test QBKMakerCtl Ombrevix)
    endif()
  endforeach()
endif()
