; A tight firmware loop for the interpreter benchmark: register arithmetic, bit tests, skips, a call
; and a table read, the mix a controller firmware spends its time in.
    processor p17c756a
    errorlevel -220, -302
    include "p17c756a.inc"

COUNT   equ 0x20
SUM     equ 0x21
FLAGS   equ 0x22
LATCH   equ 0x23

    org 0
start:
    movlb 0
    clrf COUNT, 1
loop:
    incf COUNT, 1
    movfp COUNT, WREG
    addwf SUM, 1
    btfsc SUM, 3
    bsf FLAGS, 0
    rlncf FLAGS, 1
    movlw 0x40
    cpfsgt COUNT
    goto loop
    call readTable
    goto start

readTable:
    clrf TBLPTRH, 1
    movlw 0x10
    movwf TBLPTRL
    tablrd 0, 1, LATCH
    tlrd 0, LATCH
    return
    end
