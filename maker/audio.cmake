# The audio page's recording chain (sound input, ring buffer, WAV writer, spectrum) and the
# video import's size rule: plain classes the window program uses and the tests drive.
find_package(Qt6 REQUIRED COMPONENTS Widgets Multimedia)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(FFTW3 REQUIRED IMPORTED_TARGET fftw3)
# LAME ships no pkg-config file (Debian: libmp3lame-dev).
find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
find_path(MP3LAME_INCLUDE_DIR lame/lame.h REQUIRED)

# The window program's own source list leaves these out and links the library instead.
set(QBK_MAKER_AUDIO_SOURCES)
set(QBK_MAKER_AUDIO_HEADERS)
foreach(unit sample_source media_module audio_recorder spectrum video_import mp3_encoder)
  list(APPEND QBK_MAKER_AUDIO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/media/${unit}.cpp)
  list(APPEND QBK_MAKER_AUDIO_HEADERS ${CMAKE_CURRENT_LIST_DIR}/media/${unit}.h)
endforeach()
add_library(qbk_maker_audio STATIC ${QBK_MAKER_AUDIO_SOURCES})
target_include_directories(qbk_maker_audio PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qbk_maker_audio
  PUBLIC qbk_maker_model Qt6::Widgets
  PRIVATE PkgConfig::SNDFILE PkgConfig::FFTW3 ${MP3LAME_LIBRARY} ${CMAKE_DL_LIBS})
target_include_directories(qbk_maker_audio PRIVATE ${MP3LAME_INCLUDE_DIR})
set_target_properties(qbk_maker_audio PROPERTIES AUTOMOC ON)

# libQBKMakerMedia.so: sound playback and the sound input on Qt Multimedia, behind
# media/media_module.h. The maker loads it the first time a page plays or records, so neither
# Qt Multimedia nor its network and sound-server libraries are loaded with the window.
add_library(QBKMakerMedia MODULE ${CMAKE_CURRENT_LIST_DIR}/media_module/qt_media_module.cpp)
target_include_directories(QBKMakerMedia PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(QBKMakerMedia PRIVATE Qt6::Multimedia)
set_target_properties(QBKMakerMedia PROPERTIES PREFIX lib LIBRARY_OUTPUT_DIRECTORY ${QBK_BIN_DIR}
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
add_dependencies(qbk_maker_audio QBKMakerMedia)
