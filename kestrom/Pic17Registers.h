#pragma once
// File-register addresses of the PIC17C756A as the firmware names them: the bank of a banked register
// in the high byte, its address in the low byte (PORTG = 0x513), as in the chip's include file.
#include <cstdint>

namespace Reg {
constexpr uint16_t INDF0 = 0x00, FSR0 = 0x01, PCL = 0x02, PCLATH = 0x03, ALUSTA = 0x04, T0STA = 0x05,
                   CPUSTA = 0x06, INTSTA = 0x07, INDF1 = 0x08, FSR1 = 0x09, WREG = 0x0A, TMR0L = 0x0B,
                   TMR0H = 0x0C, TBLPTRL = 0x0D, TBLPTRH = 0x0E, BSR = 0x0F;
constexpr uint16_t PORTA = 0x010, DDRB = 0x011, PORTB = 0x012, RCSTA1 = 0x013, RCREG1 = 0x014,
                   TXSTA1 = 0x015, TXREG1 = 0x016, SPBRG1 = 0x017;
constexpr uint16_t DDRC = 0x110, PORTC = 0x111, DDRD = 0x112, PORTD = 0x113, DDRE = 0x114, PORTE = 0x115,
                   PIR1 = 0x116, PIE1 = 0x117;
constexpr uint16_t TMR1 = 0x210, TMR2 = 0x211, TMR3L = 0x212, TMR3H = 0x213, PR1 = 0x214, PR2 = 0x215,
                   PR3LCA1L = 0x216, PR3HCA1H = 0x217;
constexpr uint16_t PW1DCL = 0x310, PW2DCL = 0x311, PW1DCH = 0x312, PW2DCH = 0x313, CA2L = 0x314,
                   CA2H = 0x315, TCON1 = 0x316, TCON2 = 0x317;
constexpr uint16_t PIR2 = 0x410, PIE2 = 0x411, RCSTA2 = 0x413, RCREG2 = 0x414, TXSTA2 = 0x415,
                   TXREG2 = 0x416, SPBRG2 = 0x417;
constexpr uint16_t DDRF = 0x510, PORTF = 0x511, DDRG = 0x512, PORTG = 0x513, ADCON0 = 0x514,
                   ADCON1 = 0x515, ADRESL = 0x516, ADRESH = 0x517;
constexpr uint16_t SSPADD = 0x610, SSPCON1 = 0x611, SSPCON2 = 0x612, SSPSTAT = 0x613, SSPBUF = 0x614;
constexpr uint16_t PW3DCL = 0x710, PW3DCH = 0x711, CA3L = 0x712, CA3H = 0x713, CA4L = 0x714, CA4H = 0x715,
                   TCON3 = 0x716;
constexpr uint16_t PRODL = 0x18, PRODH = 0x19;
}

// Flag bits the interpreter itself uses.
namespace Bit {
constexpr uint8_t C = 0x01, DC = 0x02, Z = 0x04, OV = 0x08;
constexpr uint8_t GLINTD = 0x10, STKAV = 0x20;
constexpr uint8_t T0IE = 0x02, PEIE = 0x08, T0IF = 0x20, PEIF = 0x80;
}
