; Test firmware, bank 1: reads the tour regions over and over. RAM bytes the tests name:
;   0x41 SELHI (high byte of the name-selection answer), 0x44 NAME0 (first character of name 0),
;   0x43 RALO and 0x40 RAHI (first word of tour record 0, at table address 0x12000).
    processor p17c756a
    errorlevel -220, -302
    include "p17c756a.inc"

RAHI    equ 0x40
SELHI   equ 0x41
RALO    equ 0x43
NAME0   equ 0x44

    org 0x0103
loop:
    movlb 0
    clrf TBLPTRH, 1
    movlw 0x01
    movwf TBLPTRL
    tablrd 0, 0, WREG
    tlrd 1, SELHI
    movlw 0x01
    movwf TBLPTRH
    clrf TBLPTRL, 1
    tablrd 0, 0, WREG
    tlrd 0, NAME0
    movlw 0x20
    movwf TBLPTRH
    clrf TBLPTRL, 1
    tablrd 0, 0, WREG
    tlrd 0, RALO
    tlrd 1, RAHI
    goto loop
    end
