; Test firmware for the library's host interface: writes "HI" and "OK" to the LCD through port G,
; counts timer-0 interrupts, and scans the keypad, counting the presses it sees and keeping the last
; row and column read. RAM bytes the tests name in their fwInfo.dat records:
;   0x40 MODE (2), 0x41 GOTOB (0), 0x42 TICKS, 0x43 PRESSES, 0x44 LASTKEY, 0x45 HOLD
    processor p17c756a
    errorlevel -220, -302
    include "p17c756a.inc"

MODE    equ 0x40
GOTOB   equ 0x41
TICKS   equ 0x42
PRESSES equ 0x43
LASTKEY equ 0x44
LCDBYTE equ 0x24
LCDRS   equ 0x25
LCDBITS equ 0x26
PGVAL   equ 0x27
KEYTMP  equ 0x28
WSAVE   equ 0x29
ASAVE   equ 0x2A

    org 0
    goto init

    org 0x10
    goto timer0

    org 0x20
    retfie

timer0:
    movpf ALUSTA, ASAVE
    movpf WREG, WSAVE
    incf TICKS, 1
    movlw 0xFF
    movwf TMR0H
    clrf TMR0L, 1
    movfp WSAVE, WREG
    movfp ASAVE, ALUSTA
    retfie

init:
    movlb 0
    movlr 0
    movlw 2
    movwf MODE
    clrf GOTOB, 1
    clrf TICKS, 1
    clrf PRESSES, 1
    clrf LASTKEY, 1
    movlb 1
    bsf PORTE, 3
    movlw 0x0E              ; timer 0 prescale 128
    movwf T0STA
    movlw 0xFF
    movwf TMR0H
    clrf TMR0L, 1
    bsf INTSTA, T0IE
    bcf CPUSTA, GLINTD
    call lcdReset
    movlw 0x01
    call lcdCommand
    movlw 'H'
    call lcdData
    movlw 'I'
    call lcdData
    movlw 0xC1
    call lcdCommand
    movlw 'O'
    call lcdData
    movlw 'K'
    call lcdData
    movlw 0x0F
    call lcdCommand

main:
    call scanKeys
    goto main

scanKeys:
    movlw 0xEF
    call scanColumn
    movlw 0xDF
    call scanColumn
    movlw 0xBF
    call scanColumn
    movlw 0x7F
    call scanColumn
    movlb 5
    movlw 0x0F              ; all columns driven: ends a press
    movwf PORTF
    movfp PORTF, WREG
    return

scanColumn:
    movlb 5
    movwf PORTF
    movfp PORTF, WREG
    movwf KEYTMP
    andlw 0x0F
    xorlw 0x0F
    btfsc ALUSTA, Z
    return
    movfp KEYTMP, WREG
    movwf LASTKEY
    incf PRESSES, 1
    return

lcdReset:
    movlb 5
    movlw 0x04
    movwf PORTG
    movlw 0x00              ; bit 2 falling: shift register reset
    movwf PORTG
    movlw 0x04
    movwf PORTG
    return

lcdCommand:
    clrf LCDRS, 1
    goto lcdSend
lcdData:
    movwf LCDBYTE
    movlw 0x08
    movwf LCDRS
    movfp LCDBYTE, WREG
lcdSend:
    movwf LCDBYTE
    movlw 8
    movwf LCDBITS
lcdBit:
    movfp LCDRS, WREG
    iorlw 0x14              ; no reset, clock high
    btfsc LCDBYTE, 7
    iorlw 0x20
    movwf PGVAL
    movlb 5
    movwf PORTG
    bcf PGVAL, 4
    movfp PGVAL, WREG
    movwf PORTG             ; clock falling: the bit goes in
    rlncf LCDBYTE, 1
    decfsz LCDBITS, 1
    goto lcdBit
    return
    end
