; One instruction a word, stepped one at a time by the interpreter tests: the tests set W, VAL (0x20),
; ALUSTA and PC, step and compare. The index of each case is its word address.
    processor p17c756a
    errorlevel -220, -302
    include "p17c756a.inc"

VAL equ 0x20

    org 0
    addlw 0x80              ; 0
    subwf VAL, 0              ; 1
    decf VAL, 1               ; 2
    incf VAL, 1               ; 3
    cpfsgt VAL                ; 4
    nop                     ; 5
    addwf VAL, 1              ; 6
    addwfc VAL, 0             ; 7
    subwfb VAL, 1             ; 8
    sublw 0x05              ; 9
    negw VAL, 0               ; 10
    clrf VAL, 0               ; 11
    setf VAL, 1               ; 12
    daw VAL, 0                ; 13
    daw VAL, 1                ; 14
    rlcf VAL, 1               ; 15
    rrcf VAL, 1               ; 16
    swapf VAL, 0              ; 17
    mulwf VAL                 ; 18
    movlr 5                 ; 19
    movlb 0x03              ; 20
    dcfsnz VAL, 1             ; 21
    nop                     ; 22
    btfsc VAL, 3              ; 23
    decfsz VAL, 1             ; 24
    nop                     ; 25
    comf VAL, 1               ; 26
    iorlw 0x00              ; 27
    movpf WREG, VAL           ; 28
    movfp VAL, WREG           ; 29
    incfsz VAL, 0             ; 30
    nop                     ; 31
    tstfsz VAL                ; 32
    nop                     ; 33
    btg VAL, 7                ; 34
    cpfseq VAL                ; 35
    nop                     ; 36
    cpfslt VAL                ; 37
    nop                     ; 38
    rlncf VAL, 1              ; 39
    rrncf VAL, 1              ; 40
    dw 0x3500               ; 41 undefined word
    xorwf VAL, 1              ; 42
    andlw 0x0F              ; 43
    mullw 0xFF              ; 44
    goto 0x0100             ; 45
    call 0x0100             ; 46
    lcall 0x34              ; 47
    retlw 0x42              ; 48
    return                  ; 49
    retfie                  ; 50
    tablrd 1, 1, VAL          ; 51
    tablwt 0, 1, VAL          ; 52
    tlrd 1, VAL               ; 53
    tlwt 0, VAL               ; 54
    tablrd 0, 0, PCL        ; 55
    movwf PCLATH            ; 56
    movwf PCL               ; 57
    movfp INDF0, WREG       ; 58
    movwf INDF0             ; 59
    movwf 0x30              ; 60
    movfp 0x55, WREG        ; 61
    movfp 0x13, WREG        ; 62
    clrf VAL, 1               ; 63
    negw VAL, 1               ; 64
    sleep                   ; 65
    clrwdt                  ; 66
    movwf PORTG             ; 67
    end
