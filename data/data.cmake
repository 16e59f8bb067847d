# The shipped data set (language files, skins, categories, configuration, help, backgrounds,
# covers, seals, text-box frames, music) is made by the generators in data/generators straight
# into the program folder. Each part runs again only when its generator or the table changed.
find_program(QBK_DATA_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT QBK_DATA_PYTHON)
  find_program(QBK_DATA_PYTHON NAMES python3 REQUIRED)
endif()
execute_process(COMMAND ${QBK_DATA_PYTHON} -c "import PIL, numpy"
  RESULT_VARIABLE qbk_data_python_ok OUTPUT_QUIET ERROR_QUIET)
if(NOT qbk_data_python_ok EQUAL 0)
  message(FATAL_ERROR "${QBK_DATA_PYTHON} lacks Pillow or NumPy (Debian: python3-pil python3-numpy); "
    "run scripts/install-deps.sh")
endif()

set(qbk_data_generators ${CMAKE_CURRENT_LIST_DIR}/generators)
# One file of each part stands for all of it, so a part whose files were deleted is made again.
set(qbk_data_witness_texts QBK_GB.RES)
set(qbk_data_witness_skins Img_Button_En/Exit_off.bmp)
set(qbk_data_witness_pictures QBKResource/InputBox/inputbox.ini)
set(qbk_data_witness_music QBKResource/Music/Ode_to_Joy.mid)
set(qbk_data_witness_icons icons/hicolor/256x256/apps/ombrevix-qbkmaker.png)
set(qbk_data_stamps)
foreach(part IN ITEMS texts skins pictures music icons)
  set(stamp ${CMAKE_BINARY_DIR}/data-stamps/${part}.stamp)
  set(depends ${qbk_data_generators}/make_data.py ${qbk_data_generators}/table.py
    ${qbk_data_generators}/make_${part}.py)
  if(part STREQUAL "skins" OR part STREQUAL "pictures" OR part STREQUAL "icons")
    list(APPEND depends ${qbk_data_generators}/draw.py)
  endif()
  add_custom_command(OUTPUT ${stamp} ${QBK_BIN_DIR}/${qbk_data_witness_${part}}
    COMMAND ${QBK_DATA_PYTHON} ${qbk_data_generators}/make_data.py ${part} ${QBK_BIN_DIR} ${stamp}
    DEPENDS ${depends}
    COMMENT "Making the shipped data: ${part}"
    VERBATIM)
  list(APPEND qbk_data_stamps ${stamp})
endforeach()
add_custom_target(qbk_generated_data ALL DEPENDS ${qbk_data_stamps})
