# Embeds the images of src/gui/rc into morla_gui: at build time every image file becomes a byte
# array in a generated source, listed with its resource name and MIME type, and
# RegisterEmbeddedImages() (src/gui/rc/EmbeddedImages.cpp) hands them to the memory file system.
#
# Included from src/CMakeLists.txt after morla_core exists; run with `cmake -P` (by the custom
# command below) it writes the generated source.

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode: OUTPUT = the source to write, INPUTS = image files separated by "|".
  string(REPLACE "|" ";" inputs "${INPUTS}")
  string(REPEAT "0x[0-9a-f][0-9a-f], " 16 sixteen)
  set(arrays "")
  set(rows "")
  set(index 0)
  foreach(input IN LISTS inputs)
    # "file" takes its resource name from the file name; "file@name" names it explicitly.
    if(input MATCHES "^(.*)@(.*)$")
      set(file "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_2}")
    else()
      set(file "${input}")
      get_filename_component(name "${file}" NAME_WE)
    endif()
    get_filename_component(fileName "${file}" NAME)
    get_filename_component(ext "${file}" LAST_EXT)
    string(TOLOWER "${ext}" ext)
    if(ext STREQUAL ".png")
      set(mime "image/png")
    elseif(ext STREQUAL ".ico")
      set(mime "image/x-icon")
    elseif(ext STREQUAL ".xpm")
      set(mime "")
    else()
      message(FATAL_ERROR "no MIME type known for ${file}")
    endif()
    file(READ "${file}" hex HEX)
    if(hex STREQUAL "")
      message(FATAL_ERROR "empty image file ${file}")
    endif()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " bytes "${hex}")
    string(REGEX REPLACE "(${sixteen})" "\\1\n    " bytes "${bytes}")
    string(APPEND arrays "// ${fileName}\nconst unsigned char kImage${index}[] = {\n    ${bytes}\n};\n\n")
    string(APPEND rows "    {\"${name}\", \"${fileName}\", \"${mime}\", kImage${index}, sizeof kImage${index}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  file(WRITE "${OUTPUT}.tmp"
       "// Generated from the image files of src/gui/rc by cmake/MorlaResources.cmake. Do not edit.\n"
       "#include \"gui/rc/EmbeddedImageData.h\"\n\n"
       "namespace {\n\n${arrays}}  // namespace\n\n"
       "const EmbeddedImageFile g_embeddedImageFiles[] = {\n${rows}};\n\n"
       "const size_t g_embeddedImageFileCount =\n"
       "    sizeof g_embeddedImageFiles / sizeof g_embeddedImageFiles[0];\n")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
  return()
endif()

# The window's nine images in the order its layout lists them, then the About picture. The
# window icon and the About picture share the resource name Morlax: the icon is declared as a
# wxIcon, the picture as a wxBitmap, and each is loaded by its class.
set(MORLA_IMAGE_FILES
    ${PROJECT_SOURCE_DIR}/src/gui/rc/Help.png
    ${PROJECT_SOURCE_DIR}/src/gui/rc/Revert-16x16.png
    ${PROJECT_SOURCE_DIR}/src/gui/rc/configure.png
    ${PROJECT_SOURCE_DIR}/src/gui/rc/find.xpm
    ${PROJECT_SOURCE_DIR}/src/gui/rc/reset-layout_16.png@perspective_16
    ${PROJECT_SOURCE_DIR}/src/gui/rc/save.xpm
    ${PROJECT_SOURCE_DIR}/src/gui/rc/sc_reload.png
    ${PROJECT_SOURCE_DIR}/src/gui/rc/sc_saveastemplate.png
    ${PROJECT_SOURCE_DIR}/src/gui/rc/Morlax.ico
    ${PROJECT_SOURCE_DIR}/src/gui/rc/Morlax.png)

set(MORLA_IMAGES_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/rc/EmbeddedImageData.cpp)
string(REPLACE ";" "|" morla_image_inputs "${MORLA_IMAGE_FILES}")
list(TRANSFORM MORLA_IMAGE_FILES REPLACE "@.*$" "" OUTPUT_VARIABLE morla_image_paths)
add_custom_command(
  OUTPUT ${MORLA_IMAGES_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/rc
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${MORLA_IMAGES_SOURCE} -DINPUTS=${morla_image_inputs}
          -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${morla_image_paths} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Embedding the program's images"
  VERBATIM)
target_sources(morla_gui PRIVATE ${MORLA_IMAGES_SOURCE})
