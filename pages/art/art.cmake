# Draws a page picture from its SVG source; each SVG states its own pixel size, so the picture
# comes out at exactly that size. The result is ${CMAKE_CURRENT_BINARY_DIR}/art/<TYPE>/<id>.png.

find_program(TAVELO_RSVG_CONVERT rsvg-convert REQUIRED)

function(tavelo_draw_art src type id out_var)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/art/${type}/${id}.png)
    add_custom_command(
        OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/art/${type}
        COMMAND ${TAVELO_RSVG_CONVERT} --format=png --output=${out} ${src}
        DEPENDS ${src}
        COMMENT "Drawing ${type} ${id}"
        VERBATIM)
    set(${out_var} ${out} PARENT_SCOPE)
endfunction()
