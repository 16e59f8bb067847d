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
foreach(unit sample_source audio_recorder spectrum video_import mp3_encoder)
  list(APPEND QBK_MAKER_AUDIO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/media/${unit}.cpp)
  list(APPEND QBK_MAKER_AUDIO_HEADERS ${CMAKE_CURRENT_LIST_DIR}/media/${unit}.h)
endforeach()
add_library(qbk_maker_audio STATIC ${QBK_MAKER_AUDIO_SOURCES})
target_include_directories(qbk_maker_audio PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qbk_maker_audio
  PUBLIC qbk_maker_model Qt6::Widgets Qt6::Multimedia
  PRIVATE PkgConfig::SNDFILE PkgConfig::FFTW3 ${MP3LAME_LIBRARY})
target_include_directories(qbk_maker_audio PRIVATE ${MP3LAME_INCLUDE_DIR})
set_target_properties(qbk_maker_audio PROPERTIES AUTOMOC ON)
