# The audio page's recording chain fed through its sample seam, the spectrum, and the video
# import's size rule.
find_package(Qt6 REQUIRED COMPONENTS Test)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
qbk_add_test(maker_audio_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../editor/qt_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_recorder_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/video_import_test.cpp
  LIBS qbk_maker_audio test_support Qt6::Test PkgConfig::SNDFILE)

# The audio and video pages on the main window, with the real editor control from build/bin.
if(TARGET qbk_maker_app)
  qbk_add_test(maker_audio_video_pages_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/../editor/qt_test_main.cpp
      ${CMAKE_CURRENT_LIST_DIR}/maker_app_fixtures.cpp
      ${CMAKE_CURRENT_LIST_DIR}/maker_window.cpp
      ${CMAKE_CURRENT_LIST_DIR}/audio_video_pages_test.cpp
    LIBS qbk_maker_app test_support Qt6::Test PkgConfig::SNDFILE)
  if(TARGET QBKMakerCtl AND TARGET Ombrevix)
    add_dependencies(maker_audio_video_pages_test QBKMakerCtl Ombrevix)
  endif()
endif()
