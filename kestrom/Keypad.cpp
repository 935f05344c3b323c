/*
 * Presents host key events to the firmware as a scanned key matrix and four arrow lines on port F.
 * Host calls only queue or mark keys; tick() moves one into the matrix when the state is idle, and
 * the port F read hook answers the scan and advances the state. A queued key goes from idle to
 * pressed, to released once its column has been read, and back to idle on a later read. A held key
 * stays in the matrix until releaseKey().
 */
#include "Keypad.h"

#include "Pic17Cpu.h"

namespace {

// Rows top to bottom (row bit 0 to 3), columns left to right (column bit 4 to 7); 0 = no key.
const char kMatrix[4][4] = {
    {'1', '2', '3', 'A'},
    {'4', '5', '6', 'E'},
    {'7', '8', '9', 'X'},
    {'I', '0', 'S', 0},
};

Keypad& self(void* context)
{
    return *static_cast<Keypad*>(context);
}

}

void Keypad::init(Pic17Cpu& cpu, uint32_t keyHoldAddress)
{
    m_keyWrite = m_keyRead = 0;
    m_arrowWrite = m_arrowRead = 0;
    m_heldKey = 0;
    m_state = kIdle;
    // Lines are active low, so all ones in the row, column and arrow nibbles mean that nothing is
    // pressed.
    m_row = 0x0F;
    m_column = 0xF0;
    m_arrowNibble = 0x0F;
    m_arrowPending = false;
    m_countdown = 0;
    cpu.installHooks(Reg::PORTF, portFRead, nullptr, this);
    cpu.installHooks(Reg::PORTD, nullptr, nullptr, nullptr);
    cpu.installHooks(Reg::PORTE, nullptr, nullptr, nullptr);
    m_keyHoldByte = cpu.registers.firmwareByte(keyHoldAddress);
    // The record may be null, in which case the scan works without the key hold byte.
    if (m_keyHoldByte) {
        m_keyHoldByte->writeHook = keyHoldByteWritten;
        m_keyHoldByte->hookContext = this;
    }
}

int Keypad::mapCode(int code)
{
    // The lower-case letters u, d, l and r are left alone because they stand for arrow releases.
    switch (code) {
    case 'a': return 'A';
    case 'e': case '\n': case '\r': return 'E';
    case 'i': return 'I';
    case 's': return 'S';
    case 'x': return 'X';
    default: return code;
    }
}

bool Keypad::isArrowEvent(int code)
{
    switch (code) {
    case 'U': case 'D': case 'L': case 'R': case 'u': case 'd': case 'l': case 'r':
        return true;
    default:
        return false;
    }
}

int Keypad::queueKey(int code)
{
    // While a key is held, arrows are refused as well as matrix keys.
    if (m_state.load() == kHeld)
        return 0;
    if (code == ' ')
        return ' ';
    const int mapped = mapCode(code);
    if (isArrowEvent(mapped)) {
        const uint32_t write = m_arrowWrite.load();
        m_arrows[write] = static_cast<uint8_t>(mapped);
        // The release store publishes the index after the byte is written; it pairs with the
        // acquire load in tick(), which could otherwise read a stale entry.
        m_arrowWrite.store((write + 1) % kQueueSize, std::memory_order_release);
    } else {
        const uint32_t write = m_keyWrite.load();
        m_keys[write] = static_cast<uint8_t>(mapped);
        m_keyWrite.store((write + 1) % kQueueSize, std::memory_order_release);
    }
    return mapped;
}

int Keypad::holdKey(int code)
{
    if (code == ' ')
        return ' ';
    const int mapped = mapCode(code);
    // There is one slot, so a second call before the next effective tick replaces the first key.
    m_heldKey = mapped;
    return mapped;
}

void Keypad::releaseKey()
{
    State held = kHeld;
    // Only a held key becomes released; a queued key in progress keeps its state. Clearing the
    // slot afterwards also drops a hold that tick() has not yet taken.
    m_state.compare_exchange_strong(held, kReleased);
    m_heldKey = 0;
}

void Keypad::keyToMatrix(int code, uint8_t& row, uint8_t& column)
{
    row = 0x0F;
    column = 0xF0;
    // Without this return, code 0 would match the empty matrix corner and appear as a pressed key.
    if (code == 0)
        return;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (kMatrix[r][c] == code) {
                // Key '5' is at row 1, column 1: the row becomes 0x0F & ~0x02 = 0x0D and the
                // column 0xF0 & ~0x20 = 0xD0.
                row = static_cast<uint8_t>(0x0F & ~(1 << r));
                column = static_cast<uint8_t>(0xF0 & ~(0x10 << c));
                return;
            }
        }
    }
}

void Keypad::tick()
{
    // Work is done on one call in 20: the counter is set to 19, and the next 19 calls only count
    // it down.
    if (m_countdown-- > 0)
        return;
    m_countdown = 19;
    const int held = m_heldKey.load();
    if (held == 0 || m_state.load() != kIdle) {
        const uint32_t read = m_keyRead.load();
        // Together with the outer test this serves the queue only when no hold is waiting, and one
        // key at a time, since the next needs the idle state again.
        if (m_state.load() == kIdle && read != m_keyWrite.load(std::memory_order_acquire)) {
            keyToMatrix(m_keys[read], m_row, m_column);
            m_keyRead.store((read + 1) % kQueueSize);
            m_state = kPressed;
        }
    }
    if (held != 0 && m_state.load() == kIdle) {
        keyToMatrix(held, m_row, m_column);
        // A hold discards the keys still queued. Its slot is then cleared so that it is taken
        // once; kHeld carries it from here.
        m_keyRead.store(m_keyWrite.load());
        m_state = kHeld;
        m_heldKey = 0;
    }
    const uint32_t arrowRead = m_arrowRead.load();
    // The next arrow event waits until the firmware has read the previous one, so a quick press
    // and release are both seen.
    if (arrowRead != m_arrowWrite.load(std::memory_order_acquire) && !m_arrowPending) {
        applyArrow(m_arrows[arrowRead]);
        m_arrowRead.store((arrowRead + 1) % kQueueSize);
        m_arrowPending = true;
    }
}

void Keypad::applyArrow(int event)
{
    int bit = 0;
    switch (event) {
    case 'U': case 'u': bit = 0x01; break;
    case 'D': case 'd': bit = 0x02; break;
    case 'L': case 'l': bit = 0x04; break;
    default: bit = 0x08; break;
    }
    const bool press = event >= 'A' && event <= 'Z';
    // Each arrow has its own bit, so several can be down: 'U' turns 0x0F into 0x0E, 'R' then gives
    // 0x06, and 'u' sets bit 0 again.
    m_arrowNibble = static_cast<uint8_t>(press ? (m_arrowNibble & ~bit) : (m_arrowNibble | bit));
}

void Keypad::portFRead(Pic17Cpu& cpu, RegisterRecord& record, void* context)
{
    self(context).readPortF(cpu, record);
}

void Keypad::readPortF(Pic17Cpu& cpu, RegisterRecord& portF)
{
    const uint8_t high = portF.value & 0xF0;
    const bool keypadSelected = (cpu.reg(Reg::PORTE) & 0x08) != 0;
    // Read once, so that a releaseKey() on another thread cannot change the choice between the
    // branches below.
    const State state = m_state.load();
    if ((portF.value & 0x0F) == 0 && keypadSelected) {
        // A nonzero key hold byte keeps the state at released, which delays the next key.
        if (state == kReleased && !(m_keyHoldByte && m_keyHoldByte->value != 0))
            m_state = kIdle;
    } else if (!keypadSelected) {
        portF.value = high | m_arrowNibble;
        m_arrowPending = false;
    } else if (state == kIdle) {
        portF.value = high | 0x0F;
    } else if (high == 0) {
        // With all column bits low any key shows its row, so '5' reads as 0x0D.
        portF.value = m_row;
        if (state == kReleased)
            m_state = kIdle;
    } else if (high == m_column) {
        // With only the key's own column low, '5' reads as 0xDD. Unless it is held, the key is
        // then removed from the matrix, so it answers one such read.
        portF.value = high | m_row;
        if (state != kHeld) {
            m_row = 0x0F;
            m_column = 0xF0;
        }
        if (state == kPressed)
            m_state = kReleased;
    } else {
        portF.value = high | 0x0F;
    }
}

void Keypad::keyHoldByteWritten(Pic17Cpu&, RegisterRecord& record, void* context)
{
    Keypad& keypad = self(context);
    // A nonzero write while idle enters released, so tick() offers no new key until a port F read
    // brings back idle.
    if (record.value != 0 && keypad.m_state.load() == kIdle)
        keypad.m_state = kReleased;
}
