; Test firmware for the bus and the PC port: sends the version request 3B 03 0D 10 FE to motor
; controller 0x10 on USART1 and keeps the reply; echoes every byte from the PC port (USART2) back,
; plus one. RAM bytes the tests name: 0x40 REPLYCMD (reply byte 4, the command), 0x43 REPLYD0 (first
; reply data byte), 0x44 REPLYLEN (reply bytes received).
    processor p17c756a
    errorlevel -220, -302
    include "p17c756a.inc"

REPLYCMD equ 0x40
REPLYD0  equ 0x43
REPLYLEN equ 0x44
INDEX    equ 0x30
BUFFER   equ 0x50

    org 0
    goto init
    org 0x10
    retfie
    org 0x20
    retfie

init:
    movlb 0
    movlr 0
    clrf REPLYLEN, 1
    clrf REPLYCMD, 1
    clrf REPLYD0, 1
    movlb 4
    movlw 0x90              ; USART2: SPEN and CREN
    movwf RCSTA2
    movlw 0x3B
    call send1
    movlw 0x03
    call send1
    movlw 0x0D
    call send1
    movlw 0x10
    call send1
    movlw 0xFE
    call send1
    movlw 0xE2              ; checksum: 03 + 0D + 10 + FE + E2 = 0 (mod 256)
    call send1
    movlw BUFFER
    movwf FSR1
    movlw 0x40              ; FSR1 post-increments (ALUSTA FS3:FS2 = 01)
    movwf ALUSTA

main:
    movlb 1
    btfss PIR1, RC1IF
    goto echo
    movlb 0
    movfp RCREG1, WREG
    movwf INDF1
    incf REPLYLEN, 1
    movfp BUFFER + 4, WREG
    movwf REPLYCMD
    movfp BUFFER + 5, WREG
    movwf REPLYD0
echo:
    movlb 4
    btfss PIR2, RC2IF
    goto main
    movfp RCREG2, WREG
    addlw 1
    movwf TXREG2
    goto main

send1:
    movlb 0
wait1:
    btfss TXSTA1, TRMT
    goto wait1
    movwf TXREG1
    return
    end
