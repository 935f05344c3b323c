# Test firmware for kestrom, assembled with gputils and turned into an image plus "fwInfo.dat" record.
#
# kestrom_add_firmware(<name> BANKS <bank> <source.asm> [<bank> <source.asm> ...] [ARGS <hex2fw args...>])
#   writes <bin>/<name>.fw and <bin>/<name>.fwinfo and adds target firmware_<name>.
# kestrom_add_gpdasm_reference(<file>)
#   writes gputils' decoding of all 65,536 words to <bin>/<file>.
find_program(ZAV_GPASM gpasm REQUIRED)
find_program(ZAV_GPDASM gpdasm REQUIRED)
set(ZAV_FIRMWARE_TOOLS ${CMAKE_CURRENT_LIST_DIR})

function(kestrom_add_firmware name)
    cmake_parse_arguments(ARG "" "" "BANKS;ARGS" ${ARGN})
    set(out ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    set(work ${CMAKE_CURRENT_BINARY_DIR}/firmware/${name})
    set(hexes)
    set(bank_args)
    list(LENGTH ARG_BANKS count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
        math(EXPR j "${i} + 1")
        list(GET ARG_BANKS ${i} bank)
        list(GET ARG_BANKS ${j} source)
        get_filename_component(source ${source} ABSOLUTE)
        get_filename_component(base ${source} NAME_WE)
        set(hex ${work}/${base}.hex)
        add_custom_command(OUTPUT ${hex}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
            COMMAND ${ZAV_GPASM} -q -p p17c756a -I ${CMAKE_CURRENT_SOURCE_DIR} -o ${hex} ${source}
            DEPENDS ${source}
            COMMENT "gpasm ${base}.asm"
            VERBATIM)
        list(APPEND hexes ${hex})
        list(APPEND bank_args --bank ${bank} ${hex})
    endforeach()
    add_custom_command(OUTPUT ${out}/${name}.fw ${out}/${name}.fwinfo
        COMMAND /usr/bin/python3 ${ZAV_FIRMWARE_TOOLS}/hex2fw.py --image ${out}/${name}.fw
                --fwinfo ${out}/${name}.fwinfo ${bank_args} ${ARG_ARGS}
        DEPENDS ${hexes} ${ZAV_FIRMWARE_TOOLS}/hex2fw.py
        COMMENT "firmware image ${name}"
        VERBATIM)
    add_custom_target(firmware_${name} ALL DEPENDS ${out}/${name}.fw)
endfunction()

function(kestrom_add_gpdasm_reference file)
    set(out ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${file})
    add_custom_command(OUTPUT ${out}
        COMMAND /usr/bin/python3 ${ZAV_FIRMWARE_TOOLS}/gpdasm_words.py ${ZAV_GPDASM} ${out}
        DEPENDS ${ZAV_FIRMWARE_TOOLS}/gpdasm_words.py
        COMMENT "gpdasm reference decoding"
        VERBATIM)
    add_custom_target(gpdasm_reference ALL DEPENDS ${out})
endfunction()
