# Draws a page picture from its SVG source; each SVG states its own pixel size, so the picture
# comes out at exactly that size. It is drawn a second time at twice the size for screens at scale
# 2, so nothing there is a 1x picture enlarged. The results are
# ${CMAKE_CURRENT_BINARY_DIR}/art/<TYPE>/<id>.png and <id>@2x.png.

find_program(TAVELO_RSVG_CONVERT rsvg-convert REQUIRED)

function(tavelo_draw_art src type id out_var out2x_var)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/art/${type}/${id}.png)
    set(out2x ${CMAKE_CURRENT_BINARY_DIR}/art/${type}/${id}@2x.png)
    add_custom_command(
        OUTPUT ${out} ${out2x}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/art/${type}
        COMMAND ${TAVELO_RSVG_CONVERT} --format=png --output=${out} ${src}
        COMMAND ${TAVELO_RSVG_CONVERT} --format=png --zoom=2 --output=${out2x} ${src}
        DEPENDS ${src}
        COMMENT "Drawing ${type} ${id}"
        VERBATIM)
    set(${out_var} ${out} PARENT_SCOPE)
    set(${out2x_var} ${out2x} PARENT_SCOPE)
endfunction()
