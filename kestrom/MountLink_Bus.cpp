// MountLink: the USARTs, the handshake lines on ports A and B, the transmit queue and the packet thread.
#include "MountLink.h"

#include "BusPacket.h"
#include "DebugLog.h"
#include "Lights.h"
#include "Pic17Cpu.h"
#include "SerialEeprom.h"
#include "SerialPort.h"
#include "Timing.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The same bit in two registers: kRc1If applies to PIR1 and kRc2If to PIR2, so the equal values do
// not make them interchangeable.
constexpr uint8_t kRc1If = 0x01;
constexpr uint8_t kRc2If = 0x01;

// The register hooks and the thread entry are static and receive their link as an untyped pointer,
// so what is registered with them must be a MountLink pointer and nothing else.
MountLink& self(void* context)
{
    return *static_cast<MountLink*>(context);
}

// Multiplying before dividing keeps the fraction of a second: at 10,000,000 counts per second,
// 25,000 counts give 2 ms, rounded down. The stamp must not lie ahead of the counter, or the
// unsigned difference wraps to a huge age.
uint64_t millisecondsSince(uint64_t stamp)
{
    return (performanceCounter() - stamp) * 1000 / performanceFrequency();
}

}

void MountLink::log(int option, const char* format, ...)
{
    if (!m_log || !m_log->isOn(option))
        return;
    va_list arguments;
    va_start(arguments, format);
    m_log->writeV(false, option, format, arguments);
    va_end(arguments);
}

// `each` is a printf format applied to one byte at a time; its output is cut at 15 characters. The
// text is built only when the option is on, so a quiet log costs one test per packet.
void MountLink::logBytes(int option, const char* title, const uint8_t* bytes, int count, const char* each)
{
    if (!m_log || !m_log->isOn(option))
        return;
    std::string text = title;
    char item[16];
    for (int i = 0; i < count; ++i) {
        std::snprintf(item, sizeof item, each, bytes[i]);
        text += item;
    }
    text += "\r\n";
    m_log->writeText(false, option, text.c_str());
}

// USART1 receive.

void MountLink::usart1Push(const uint8_t* bytes, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t write = m_rx1Write.load();
        if ((write + 1) % kRing == m_rx1Read.load(std::memory_order_acquire))
            log(6, "rx1 overflow!\r\n");
        m_rx1[write] = bytes[i];
        // Stored with release order after the byte, so a reader that sees the new index through
        // its acquire load also sees the byte. Index 127 is followed by 0.
        m_rx1Write.store((write + 1) % kRing, std::memory_order_release);
    }
}

// Adding kRing first keeps the difference from going negative after a wrap: write 3 and read 120
// give (3 + 128 - 120) % 128 = 11. Equal indices mean empty, so the ring can show at most 127
// waiting bytes.
int MountLink::usart1Waiting() const
{
    return static_cast<int>((m_rx1Write.load() + kRing - m_rx1Read.load()) % kRing);
}

// The flag is raised here and not in usart1Push, because a push can come from the I/O thread and
// PIR1 belongs to the emulator thread.
void MountLink::usart1Poll()
{
    if (m_cpu && usart1Waiting() > 0) {
        m_cpu->reg(Reg::PIR1) |= kRc1If;
        m_cpu->requestInterruptCheck();
    }
}

void MountLink::readRcreg1(Pic17Cpu& cpu, RegisterRecord& record, void* context)
{
    MountLink& link = self(context);
    const uint32_t read = link.m_rx1Read.load();
    if (read == link.m_rx1Write.load(std::memory_order_acquire)) {
        // An empty ring reads as 0 and leaves the flag, the read index and the packet parser
        // untouched.
        record.value = 0;
        link.log(6, "serial1 rx underflow!\r\n");
        return;
    }
    record.value = link.m_rx1[read];
    link.m_rx1Read.store((read + 1) % kRing, std::memory_order_release);
    // Cleared even when more bytes wait. The next usart1Poll raises it again, which is what spaces
    // the bytes out for the firmware.
    cpu.reg(Reg::PIR1) &= static_cast<uint8_t>(~kRc1If);
    cpu.requestInterruptCheck();
    const int mode = link.m_mode.load();
    // Parsing happens as the firmware takes each byte, not when it arrives, so the captured slew
    // and level results never run ahead of what the firmware has read.
    if (mode == kDirectBus || mode == kHcPassThrough)
        link.parseBusPacket(record.value);
    link.log(6, "serial1 rx 0x%02x\r\n", record.value);
    if (mode == kVarn || mode == kVarnHc)
        link.log(4, "serial1 rx 0x%02x\r\n", record.value);
}

// State 0 looks for the start byte, state 1 takes the length, state 2 collects the rest. With
// length 4, five more bytes follow (source, destination, command, one value, checksum), so
// m_parserCount ends at 6 and the whole packet is 7 bytes.
bool MountLink::parseBusPacket(uint8_t byte)
{
    switch (m_parserState) {
    case 0:
        if (byte == BusPacket::kStart)
            m_parserState = 1;
        return false;
    case 1:
        // Lengths below 3 cannot hold source, destination and command: not a packet either.
        if (byte < 32 && byte >= 3) {
            m_parserBuffer[0] = byte;
            m_parserCount = 1;
            // The length does not count the checksum, hence the extra one. The largest accepted
            // length, 31, fills 33 bytes of the buffer, well inside kRing.
            m_parserRemaining = byte + 1;
            m_parserState = 2;
        } else {
            m_parserState = 0;
        }
        return false;
    default:
        m_parserBuffer[m_parserCount++] = byte;
        if (--m_parserRemaining > 0)
            return false;
        m_parserState = 0;
        break;
    }
    // The parser does not store the start byte, but the checksum test and capture both index from
    // it, so the packet is put together again here.
    uint8_t whole[kRing + 1];
    whole[0] = BusPacket::kStart;
    std::memcpy(whole + 1, m_parserBuffer, static_cast<size_t>(m_parserCount));
    // A packet that fails leaves m_parsed holding the previous good one; the parser is already
    // back in state 0 for the next start byte.
    if (!BusPacket::valid(whole, m_parserCount + 1))
        return false;
    std::memcpy(m_parsed, m_parserBuffer, static_cast<size_t>(m_parserCount));
    capture(whole);
    logBytes(4, "serial1 rx msg: 3b", m_parserBuffer, m_parserCount);
    return true;
}

void MountLink::capture(const uint8_t* packet)
{
    const uint8_t length = packet[1], source = packet[2], destination = packet[3], command = packet[4];
    // Length 4 is the least that carries a value byte. With length 3, packet[5] would be the
    // checksum and would be taken for a result.
    if (length < 4 || (destination != BusPacket::kSecondController && destination != BusPacket::kHandController))
        return;
    const uint8_t value = packet[5];
    if (command == 0x13 && source == BusPacket::kAzimuth) {
        m_azmSlewDone = value;
        log(6, "azmSlewDone = %d\r\n", value);
    } else if (command == 0x13 && source == BusPacket::kAltitude) {
        m_altSlewDone = value;
        log(6, "altSlewDone = %d\r\n", value);
    } else if (command == 0x12 && source == BusPacket::kAltitude) {
        m_altLevelDone = value;
        log(6, "altLevelDone = %d\r\n", value);
    }
}

// USART1 transmit.

void MountLink::readTxsta1(Pic17Cpu&, RegisterRecord& record, void* context)
{
    MountLink& link = self(context);
    record.value = 0x02;
    if (!link.m_txHold.load())
        return;
    // The firmware sees the transmitter as busy for up to one second while a hold is on. After
    // that the hold is given up together with the awaited reply count, so a reply that never comes
    // cannot stall the firmware for good.
    if (millisecondsSince(link.m_txHoldStamp) < 1000) {
        record.value = 0;
        return;
    }
    link.log(6, "tx hold cleared due to timeout\r\n");
    link.m_txHold = false;
    link.m_awaited = 0;
}

void MountLink::writeTxreg1(Pic17Cpu&, RegisterRecord& record, void* context)
{
    self(context).txByteFromFirmware(record.value);
}

// m_txExpected is the framing state: 0 waits for a start byte, -1 waits for the length, and a
// positive value is the total size of the packet being collected.
void MountLink::txByteFromFirmware(uint8_t byte)
{
    log(6, "serial1 tx 0x%02x\r\n", byte);
    if (m_info.hasFlag(kFlagOlderFamily) || m_info.hasFlag(kFlagVarnProbing)) {
        // For these firmware families the bytes bypass the bus framing, and without a port in one
        // of the two Varn modes they are dropped.
        if (m_port && (m_mode == kVarn || m_mode == kVarnHc))
            varnByteFromFirmware(byte);
        return;
    }
    if (m_txExpected == 0) {
        if (byte == BusPacket::kStart) {
            m_txPacket[0] = byte;
            m_txLength = 1;
            m_txExpected = -1;
        }
        return;
    }
    if (m_txExpected < 0) {
        // The total is the length plus start byte, length byte and checksum: a length of 3 makes 6
        // bytes.
        m_txExpected = byte + 3;
        if (m_txLength < static_cast<int>(sizeof m_txPacket))
            m_txPacket[m_txLength] = byte;
        ++m_txLength;
    } else {
        // A length byte can announce up to 258 bytes, more than the buffer holds. Bytes past the
        // end are counted but not stored, so the framing still finds where the packet ends.
        if (m_txLength < static_cast<int>(sizeof m_txPacket))
            m_txPacket[m_txLength] = byte;
        ++m_txLength;
    }
    if (m_txLength < m_txExpected)
        return;
    const int count = m_txLength;
    m_txExpected = 0;
    m_txLength = 0;
    // A packet longer than a queue slot cannot be a bus packet: it is dropped, never cut.
    if (count > kSlotSize - 1) {
        // A length byte of 28 makes 31 bytes and still passes; 29 makes 32 and ends here.
        log(4, "serial1 tx packet of %d bytes dropped\r\n", count);
        return;
    }
    logBytes(4, "serial1 tx msg:", m_txPacket, count);
    busPacketFromFirmware(m_txPacket, count);
}

void MountLink::busPacketFromFirmware(const uint8_t* packet, int count)
{
    if (m_port) {
        if (m_mode == kHcPassThrough)
            translateBusPacket(packet, count);
        else if (m_mode == kDirectBus)
            queuePacket(packet, count);
        return;
    }
    // Without a port the answer is made at once on the emulator thread and put in the receive
    // ring; the firmware still gets it byte by byte through usart1Poll.
    const std::vector<uint8_t> reply = m_simulated.answer(packet, count);
    if (!reply.empty())
        usart1Push(reply.data(), static_cast<int>(reply.size()));
    // No packet goes to the packet thread in this case, so the handshake it would release after
    // sending is released here.
    m_flow = kFlowOff;
    log(6, "FLOW_RTS_OFF_CTS_OFF 8\r\n");
}

// USART2: the controller's PC port.

int MountLink::sendFromHost(const uint8_t* bytes, int count)
{
    // All or nothing: with 120 bytes waiting there is room for 7, and a call with 8 stores none of
    // them.
    if (count < 0 || (count > 0 && !bytes) || kRing - 1 - hostToControllerCount() < count)
        return 0;
    if (count == 0)
        return 1;
    if (!m_cpu) {
        log(6, "ignoring serial2 data\r\n");
        return 1;
    }
    const uint8_t rcsta2 = m_cpu->reg(Reg::RCSTA2);
    // Both the port enable bit (0x80) and the continuous receive bit (0x10) must be set. The bytes
    // count as accepted otherwise, as on a line nobody listens to.
    if ((rcsta2 & 0x90) != 0x90) {
        log(6, "ignoring serial2 data\r\n");
        return 1;
    }
    logBytes(6, "serial2 sending down ", bytes, count, "%02x ");
    for (int i = 0; i < count; ++i) {
        const uint32_t write = m_toControllerWrite.load();
        if ((write + 1) % kRing == m_toControllerRead.load(std::memory_order_acquire))
            log(6, "rx2 overflow!\r\n");
        m_toController[write] = bytes[i];
        m_toControllerWrite.store((write + 1) % kRing, std::memory_order_release);
    }
    // The published write index is the mark that bytes wait: the emulator thread raises RC2IF from it
    // at its next check (usart2Poll). The host never writes a controller register: a read-modify-write
    // of PIR2 here could undo the firmware's own changes, or set the flag just before the emulator
    // clears it for the byte it read last, leaving this byte unseen.
    return 1;
}

void MountLink::usart2Poll()
{
    if (!m_cpu || hostToControllerCount() == 0)
        return;
    uint8_t& pir2 = m_cpu->reg(Reg::PIR2);
    // A flag still set means the firmware has not caught up yet, so no further interrupt check is
    // asked for.
    if (pir2 & kRc2If)
        return;
    pir2 |= kRc2If;
    m_cpu->requestInterruptCheck();
}

int MountLink::hostToControllerCount() const
{
    return static_cast<int>((m_toControllerWrite.load() + kRing - m_toControllerRead.load()) % kRing);
}

int MountLink::controllerToHostCount() const
{
    return static_cast<int>((m_toHostWrite.load() + kRing - m_toHostRead.load()) % kRing);
}

int MountLink::takeHostByte()
{
    const uint32_t read = m_toHostRead.load();
    // The result is an int so that -1 for an empty ring stays distinct from a received 0xff.
    if (read == m_toHostWrite.load(std::memory_order_acquire))
        return -1;
    // Copied before the read index moves, since the emulator thread may reuse the slot as soon as
    // it does.
    const uint8_t byte = m_toHost[read];
    m_toHostRead.store((read + 1) % kRing, std::memory_order_release);
    log(6, "serial2 sending up 0x%02x, %d\r\n", byte, static_cast<int>(read));
    return byte;
}

void MountLink::readRcreg2(Pic17Cpu& cpu, RegisterRecord& record, void* context)
{
    MountLink& link = self(context);
    const uint32_t read = link.m_toControllerRead.load();
    if (read == link.m_toControllerWrite.load(std::memory_order_acquire)) {
        record.value = 0;
        link.log(6, "serial2 rx read from empty buf\r\n");
        return;
    }
    record.value = link.m_toController[read];
    link.log(6, "serial2 rx 0x%02x,%d\r\n", record.value, static_cast<int>(read));
    link.m_toControllerRead.store((read + 1) % kRing, std::memory_order_release);
    // Cleared only when the ring is empty after the read; a byte the host adds right after this test
    // raises the flag again at the next check.
    if (link.hostToControllerCount() == 0) {
        if (link.onRingEmptiedForTests)
            link.onRingEmptiedForTests();
        cpu.reg(Reg::PIR2) &= static_cast<uint8_t>(~kRc2If);
        cpu.requestInterruptCheck();
    }
}

void MountLink::writeRcsta2(Pic17Cpu&, RegisterRecord& record, void* context)
{
    MountLink& link = self(context);
    // A write whose enable bit differs from its value at set-up discards the waiting host bytes.
    // Moving the read index is allowed because this hook runs on the emulator thread, which owns
    // it.
    if ((record.value & 0x80) != (link.m_rcsta2AtInit & 0x80))
        link.m_toControllerRead.store(link.m_toControllerWrite.load());
}

void MountLink::writeTxreg2(Pic17Cpu&, RegisterRecord& record, void* context)
{
    MountLink& link = self(context);
    const uint32_t write = link.m_toHostWrite.load();
    if ((write + 1) % kRing == link.m_toHostRead.load(std::memory_order_acquire))
        link.log(6, "rx2 overflow!\r\n");
    link.m_toHost[write] = record.value;
    link.log(6, "serial2 tx 0x%02x,%d\r\n", record.value, static_cast<int>(write));
    link.m_toHostWrite.store((write + 1) % kRing, std::memory_order_release);
}

// Handshake lines.

void MountLink::setFlowState(int reason)
{
    // A set DDRB bit makes the pin an input, so the firmware is not driving its request line and
    // the flow is off; as an output it counts as on. `reason` only marks the log line.
    if (m_cpu && (m_cpu->reg(Reg::DDRB) & 0x10)) {
        m_flow = kFlowOff;
        log(6, "FLOW_RTS_OFF_CTS_OFF %d\r\n", reason);
    } else {
        m_flow = kFlowOn;
        log(6, "FLOW_RTS_ON_CTS_ON %d\r\n", reason);
    }
}

// Called from the port reads, so a forced-off state ends at the first read 4000 ms or more after
// its stamp, not by itself.
void MountLink::flowTimeoutCheck()
{
    if (m_flow == kFlowForcedOff && millisecondsSince(m_flowStamp) >= 4000)
        setFlowState(1);
}

void MountLink::readPortA(Pic17Cpu&, RegisterRecord& record, void* context)
{
    MountLink& link = self(context);
    link.flowTimeoutCheck();
    // The line is active low: bit 1 reads 0 only in kFlowOn. Forced off reads as 1 here, although
    // readPortB shows its own line low in that state.
    record.value = static_cast<uint8_t>(link.m_flow == kFlowOn ? (record.value & ~0x02) : (record.value | 0x02));
}

void MountLink::readPortB(Pic17Cpu& cpu, RegisterRecord& record, void* context)
{
    MountLink& link = self(context);
    link.flowTimeoutCheck();
    const int flow = link.m_flow;
    uint8_t value = static_cast<uint8_t>(flow == kFlowOn || flow == kFlowForcedOff ? (record.value & ~0x10) : (record.value | 0x10));
    // The EEPROM's bit replaces bit 6 only while that pin is an input; as an output the firmware
    // reads back its own level.
    if (cpu.reg(Reg::DDRB) & 0x40)
        value = static_cast<uint8_t>((value & ~0x40) | (link.m_seepReadBit ? 0x40 : 0));
    record.value = value;
    // writePortB finds its edges against this value, so reads have to update it as well as writes.
    link.m_previousPortB = value;
}

void MountLink::writePortB(Pic17Cpu& cpu, RegisterRecord& record, void* context)
{
    MountLink& link = self(context);
    const uint8_t now = record.value;
    const uint8_t before = link.m_previousPortB;
    if (link.m_lights)
        link.m_lights->portBWritten(now);
    const bool dataIn = (cpu.reg(Reg::DDRB) & 0x40) != 0;
    if (link.m_seep) {
        // Bit 7 is the EEPROM clock and bit 6 its data. A change from 0x00 to 0x80 is a rising
        // edge and moves one bit: into m_seepReadBit when the data pin is an input, out to the
        // EEPROM otherwise.
        if (!(before & 0x80) && (now & 0x80)) {
            if (dataIn)
                link.m_seepReadBit = link.m_seep->readBit();
            else
                link.m_seep->writeBit((now >> 6) & 1);
        } else if (!dataIn && (before & 0x80) && (now & 0x80) && ((before ^ now) & 0x40)) {
            // Data changing while the clock stays high is no data bit but a start or stop
            // condition, so the bit count begins anew.
            link.m_seep->bitReset();
        }
    }
    link.m_previousPortB = now;
    cpu.updateProgramBank();
    // The firmware asks to send by driving bit 4 low as an output. Only kFlowOff is answered, so a
    // forced-off state is not cut short by such a write.
    if (!(cpu.reg(Reg::DDRB) & 0x10) && !(now & 0x10) && link.m_flow == kFlowOff) {
        link.m_flow = kFlowOn;
        link.log(6, "FLOW_RTS_ON_CTS_ON 2 0x%08x\r\n", cpu.pc);
    }
}

// Transmit queue and packet thread.

bool MountLink::queuePacket(const uint8_t* bytes, int count)
{
    const uint32_t write = m_queueWrite.load();
    // One slot stays free to tell full from empty, so at most 15 packets wait. A packet that finds
    // no room is refused and the queued ones stay intact.
    if ((write + 1) % kQueueSlots == m_queueRead.load(std::memory_order_acquire)) {
        log(0, "tx packet queue overflow\r\n");
        return false;
    }
    const int stored = count < kSlotSize - 1 ? count : kSlotSize - 1;
    // Byte 0 of a slot is the count and the packet follows, which leaves 31 bytes for it.
    m_queue[write][0] = static_cast<uint8_t>(stored);
    std::memcpy(&m_queue[write][1], bytes, static_cast<size_t>(stored));
    m_queueWrite.store((write + 1) % kQueueSlots, std::memory_order_release);
    // Signalled after the index is published, so the woken thread finds the packet.
    SetEvent(m_dataEvent);
    return true;
}

int MountLink::queuedPackets() const
{
    return static_cast<int>((m_queueWrite.load() + kQueueSlots - m_queueRead.load()) % kQueueSlots);
}

void MountLink::startPacketThread()
{
    // The old thread must be gone before the indices are reset, since it advances the read index.
    // Packets still queued are discarded.
    stopPacketThread();
    m_queueWrite = 0;
    m_queueRead = 0;
    // A shutdown signal left from the last stop would end the new thread at its first wait.
    ResetEvent(m_shutdownEvent);
    ResetEvent(m_dataEvent);
    m_packetThread = CreateThread(nullptr, 0, packetThreadMain, this, 0, nullptr);
}

void MountLink::stopPacketThread()
{
    if (!m_packetThread)
        return;
    SetEvent(m_shutdownEvent);
    if (WaitForSingleObject(m_packetThread, 100) != WAIT_OBJECT_0) {
        log(0, "Packet thread did not die!\r\n");
        // It waits on events only; give it the time it needs rather than leave it behind.
        WaitForSingleObject(m_packetThread, 5000);
    }
    CloseHandle(m_packetThread);
    m_packetThread = nullptr;
}

DWORD WINAPI MountLink::packetThreadMain(LPVOID context)
{
    self(context).packetThread();
    return 0;
}

// Waits for the next data or shutdown event; false on shutdown or a failed wait.
bool MountLink::waitPacketEvent()
{
    // Shutdown comes first because the wait reports the lowest signalled index, so it wins over
    // pending data.
    HANDLE events[2] = {m_shutdownEvent, m_dataEvent};
    const DWORD woken = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    if (woken == WAIT_OBJECT_0 + 1)
        return true;
    if (woken == WAIT_OBJECT_0)
        log(0, ">>>Packet shutdown event rxd\r\n");
    else
        log(0, ">>>Event wait error: %d!\r\n", static_cast<int>(GetLastError()));
    return false;
}

bool MountLink::usable(const std::shared_ptr<SerialPort>& port)
{
    return port && port->running();
}

bool MountLink::sendSlot(SerialPort* port)
{
    const uint32_t read = m_queueRead.load();
    // Cleared before the write, since the completion can arrive from the I/O thread before write
    // returns; clearing it afterwards could lose it.
    m_writeDone = false;
    const bool writing = port && port->write(&m_queue[read][1], m_queue[read][0]);
    // The slot is given up even when there is no port or the write was refused: a packet is never
    // tried twice.
    m_queueRead.store((read + 1) % kQueueSlots, std::memory_order_release);
    return writing;
}

void MountLink::packetThread()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    log(0, ">>>packet thread starting.\r\n");
    while (waitPacketEvent()) {
        // Drains the whole queue per wake, because one wake can stand for several packets and the
        // waits inside this loop also consume data events.
        while (m_queueRead.load() != m_queueWrite.load(std::memory_order_acquire)) {
            // This packet's port: the emulator thread may close or replace the link's port meanwhile,
            // but this one lives until the packet is done.
            const std::shared_ptr<SerialPort> port = currentPort();
            log(6, ">>>Packet tx state %d\r\n", 0);
            if (m_mode == kDirectBus) {
                if (port)
                    port->raiseRts();
                log(6, ">>>Packet tx state %d\r\n", 1);
                // The data event is also set by newly queued packets, so a wake proves nothing and
                // the line is tested again. A port that has stopped ends the wait.
                while (!m_cts.load() && (!port || port->running())) {
                    if (!waitPacketEvent())
                        goto ending;
                }
            }
            const bool writing = sendSlot(port.get());
            log(6, ">>>Packet tx state %d\r\n", 2);
            // Entered only when the write was taken; a port that stops or is closed meanwhile ends
            // the wait without a completion.
            while (writing && !m_writeDone.load() && usable(port)) {
                if (!waitPacketEvent())
                    goto ending;
            }
            if (m_mode == kDirectBus) {
                // RTS is held a little past the write completion before it is dropped.
                if (m_longRts)
                    Sleep(10);
                if (port)
                    port->dropRts();
            } else if (m_mode == kVarn) {
                Sleep(50);
            }
            // A forced-off state outlives the packet; flowTimeoutCheck is what ends it.
            if (m_flow != kFlowForcedOff) {
                m_flow = kFlowOff;
                log(6, "FLOW_RTS_OFF_CTS_OFF 9\r\n");
            }
            m_writeDone = false;
        }
    }
ending:
    log(0, ">>>packet thread ending.\r\n");
}
