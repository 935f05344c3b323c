; Test firmware, bank 0: writes 0x55 to EEPROM address 0x0123 through the synchronous serial port,
; reads it back, then moves to program bank 1 (tables1.asm), whose table reads reach the tour regions.
    processor p17c756a
    errorlevel -220, -302
    include "p17c756a.inc"

SEEPBYTE equ 0x47

    org 0
    goto init
    org 0x10
    retfie
    org 0x20
    retfie

init:
    movlb 0
    movlr 0
    movlb 6
    movlw 0xA0
    movwf SSPBUF
    movlw 0x01
    movwf SSPBUF
    movlw 0x23
    movwf SSPBUF
    movlw 0x55
    movwf SSPBUF
    bsf SSPCON2, PEN
    movlw 0xA0
    movwf SSPBUF
    movlw 0x01
    movwf SSPBUF
    movlw 0x23
    movwf SSPBUF
    bsf SSPCON2, RSEN
    movlw 0xA1
    movwf SSPBUF
    movfp SSPBUF, WREG
    movwf SEEPBYTE
    goto toBank1

    org 0x0100
toBank1:
    movlb 5
    movlw 0x05              ; port G bits 1-0 = 01: program bank 1 (bit 2 high: no LCD reset)
    movwf PORTG             ; execution continues at 0x0103 of bank 1
    end
