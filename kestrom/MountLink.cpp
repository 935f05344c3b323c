// MountLink: set-up, probing of the mount and the link modes.
#include "MountLink.h"

#include "BusPacket.h"
#include "DebugLog.h"
#include "Lights.h"
#include "Pic17Cpu.h"
#include "SerialEeprom.h"
#include "SerialPort.h"
#include "Timing.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {
// Multiplies before it divides, so a fraction of a second survives the integer arithmetic: 1500
// ticks at 1000 per second give 1500 ms, not 1000. The remainder is cut off.
uint64_t millisecondsSince(uint64_t stamp)
{
    return (performanceCounter() - stamp) * 1000 / performanceFrequency();
}
}

MountLink::MountLink(DebugLog* log)
    : m_log(log)
{
    // Both events are auto-reset and start unsignalled: one SetEvent releases a single waiter and
    // then clears itself.
    m_shutdownEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    m_dataEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
}

MountLink::~MountLink()
{
    // The order matters: the packet thread ends before its port goes, and the handles are closed
    // last because closeSerial still signals m_dataEvent.
    stopPacketThread();
    closeSerial();
    CloseHandle(m_shutdownEvent);
    CloseHandle(m_dataEvent);
}

void MountLink::resetState(Pic17Cpu& cpu, const FirmwareInfo& info, int model)
{
    m_cpu = &cpu;
    m_info = info;
    // While this is set, received bytes reach the receive ring unconverted, which the probes
    // depend on. probeSucceeded clears it, as does serialInit when no port is named.
    m_probing = true;
    m_longRts = true;
    m_flow = kFlowOff;
    m_parserState = 0;
    m_altSlewDone = m_azmSlewDone = m_altLevelDone = 0;
    m_mode = kDirectBus;
    m_model = model;
    m_simulated.reset(model);
    // PORTB and m_previousPortB start from the same value, so the two agree before installHooks
    // puts the PORTB write hook in place.
    cpu.reg(Reg::PORTB) = 0x10;
    m_previousPortB = 0x10;
    m_writeDone = false;
    m_cts = false;
    m_txExpected = m_txLength = 0;
    m_varnLength = m_varnExpected = 0;
    m_rx1Write = m_rx1Read = 0;
    m_toControllerWrite = m_toControllerRead = 0;
    m_toHostWrite = m_toHostRead = 0;
    m_awaited = 0;
    m_discard = false;
    m_replyCount = 0;
    m_requestLength = 0;
    m_txHold = false;
    m_hcVersion = 0;
    m_rcsta2AtInit = cpu.reg(Reg::RCSTA2);
}

void MountLink::installHooks(Pic17Cpu& cpu)
{
    cpu.installHooks(Reg::RCREG1, readRcreg1, nullptr, this);
    cpu.installHooks(Reg::TXSTA1, readTxsta1, nullptr, this);
    cpu.installHooks(Reg::TXREG1, nullptr, writeTxreg1, this);
    cpu.installHooks(Reg::RCREG2, readRcreg2, nullptr, this);
    cpu.installHooks(Reg::RCSTA2, nullptr, writeRcsta2, this);
    cpu.installHooks(Reg::TXREG2, nullptr, writeTxreg2, this);
    cpu.installHooks(Reg::PORTA, readPortA, nullptr, this);
    cpu.installHooks(Reg::PORTB, readPortB, writePortB, this);
}

// Returns 0 when a link is made or no port is named, otherwise the negative code of the last probe
// tried. State is reset before the hooks go in, and the lights take their starting value from the
// PORTB that resetState has set.
int MountLink::serialInit(Pic17Cpu& cpu, const std::string& portName, const FirmwareInfo& info, int model,
                          SerialEeprom* seep, Lights* lights)
{
    m_seep = seep;
    m_lights = lights;
    resetState(cpu, info, model);
    installHooks(cpu);
    if (lights)
        lights->init(cpu.reg(Reg::PORTB));
    if (portName.empty()) {
        closeSerial();
        m_probing = false;
        return 0;
    }
    m_portName = portName;
    int result;
    // A probe returns -1 when the port can't be opened, and then no other probe is tried on it.
    // Lower codes mean that the port opened but the expected device did not answer, so the next
    // kind of link gets its turn.
    if (info.hasFlag(kFlagOlderFamily)) {
        result = probeVarnLink();
    } else if (info.hasFlag(kFlagVarnProbing)) {
        result = probeVarnLink();
        if (result < -1)
            result = probeHcLink(10, true);
    } else {
        result = probeHcLink(10, false);
        if (result < -1)
            result = probeDirectBus();
        // The last resort is a long wait: a try without an answer sleeps about 30 ms, so 150 of
        // them last about 4.5 seconds or more.
        if (result < -1)
            result = probeHcLink(150, false);
    }
    return result;
}

// Replaces the port for one probe. On failure m_port stays empty, because closeSerial has removed
// the old port and the new one is published only after it has opened.
bool MountLink::openPort(Mode mode, DWORD baud)
{
    closeSerial();
    auto port = std::make_shared<SerialPort>(m_log);
    port->setOwnerCallback(serialEvent, this);
    if (onPortMadeForTests)
        onPortMadeForTests(*port);
    log(0, "Opening serial port %s.\r\n", m_portName.c_str());
    // Set before the port opens, because onSerialEvent chooses by mode what to do with received
    // bytes and CTS changes.
    m_mode = mode;
    m_linkLost = false;
    const int result = port->open(m_portName, baud, 0, 8, 0, mode == kDirectBus);
    if (result != SerialPort::kOpened) {
        log(0, "Error %ld opening serial port.\r\n", static_cast<long>(result));
        return false;
    }
    port->setReadSize(1);
    replacePort(std::move(port));
    return true;
}

bool MountLink::openPortForTests(const std::string& portName, Mode mode, DWORD baud)
{
    m_portName = portName;
    return openPort(mode, baud);
}

// Hands out a shared reference, so the port object outlives a closeSerial on another thread for as
// long as the caller keeps it.
std::shared_ptr<SerialPort> MountLink::currentPort()
{
    std::lock_guard<std::mutex> guard(m_portLock);
    return m_port;
}

void MountLink::replacePort(std::shared_ptr<SerialPort> port)
{
    std::lock_guard<std::mutex> guard(m_portLock);
    m_port = std::move(port);
}

void MountLink::closeSerial()
{
    // The port is taken out under the lock but stopped outside it, so callers of currentPort
    // aren't held up during a wait of up to ten seconds; they get an empty pointer instead.
    std::shared_ptr<SerialPort> port;
    {
        std::lock_guard<std::mutex> guard(m_portLock);
        port.swap(m_port);
    }
    if (!port)
        return;
    port->stop();
    if (!port->waitStopped(10000))
        log(0, "Serial thread did not die!\r\n");
    // A packet thread waiting for this port's write or line finds it closed and moves on; it may still
    // hold the object, which goes with its last reference.
    if (m_dataEvent)
        SetEvent(m_dataEvent);
}

// Puts both indexes back to 0, not merely level with each other: exchangeVersion and the model
// check in probeHcLink look for their answers at fixed places from the start of the ring.
void MountLink::emptyReceiveRing()
{
    m_rx1Read = 0;
    m_rx1Write = 0;
    std::memset(m_rx1, 0, sizeof m_rx1);
}

void MountLink::probeSucceeded()
{
    // Late answers to the probe's last packets have 100 ms to arrive and are then thrown away.
    // Probing ends only afterwards, so they don't reach the converters.
    SetEvent(m_dataEvent);
    Sleep(100);
    SetEvent(m_dataEvent);
    emptyReceiveRing();
    m_probing = false;
}

bool MountLink::writeDirect(const uint8_t* bytes, int count)
{
    // Cleared before the write, so that a completion reported at once isn't wiped out. The bytes
    // go straight to the port and not through queuePacket; without a port the result is false.
    m_writeDone = false;
    return m_port && m_port->write(bytes, count);
}

// Sends a bus packet and polls for the answer, sleeping 10 ms per try, so 20 tries take about 200
// ms. The reply starts with the length byte, without the start byte, and the caller's buffer must
// hold the longest parsed packet.
bool MountLink::sendAndWait(const std::vector<uint8_t>& packet, uint8_t* reply, int tries, bool& gotEcho)
{
    m_parserState = 0;
    gotEcho = false;
    queuePacket(packet.data(), static_cast<int>(packet.size()));
    for (int attempt = 0; attempt < tries; ++attempt) {
        while (m_rx1Read.load() != m_rx1Write.load(std::memory_order_acquire)) {
            const uint32_t read = m_rx1Read.load();
            const uint8_t byte = m_rx1[read];
            m_rx1Read.store((read + 1) % kRing);
            if (!parseBusPacket(byte))
                continue;
            // The length byte counts neither itself nor the checksum. For 3b 03 0d 10 fe plus
            // checksum it is 3, so 5 bytes are compared, which is the 6-byte packet less its start
            // byte.
            const int length = m_parsed[0] + 2;
            // A packet equal to the one just sent is its echo from the bus; it is noted and the
            // wait for the real answer goes on.
            if (length == static_cast<int>(packet.size()) - 1 && std::memcmp(m_parsed, packet.data() + 1, length) == 0) {
                gotEcho = true;
                continue;
            }
            std::memcpy(reply, m_parsed, static_cast<size_t>(length));
            return true;
        }
        Sleep(10);
    }
    return false;
}

bool MountLink::waitForReceived(DWORD milliseconds, int atLeast)
{
    waitFor(milliseconds, [&] { return usart1Waiting() >= atLeast; });
    // Checks the ring again after the wait, so the result reflects what has arrived by now and not
    // how the wait ended.
    return usart1Waiting() >= atLeast;
}

// Returns 0 when linked, -1 when the port can't be opened and -5 when CTS or a valid answer is
// missing. Each attempt goes through the RTS/CTS handshake before it sends a version request to
// device 0x10.
int MountLink::probeDirectBus()
{
    if (!openPort(kDirectBus, 19200))
        return -1;
    uint8_t reply[kRing] = {};
    bool gotEcho = false;
    bool linked = false;
    for (int attempt = 0; attempt < 3 && !linked; ++attempt) {
        emptyReceiveRing();
        m_port->dropRts();
        Sleep(60);
        m_port->raiseRts();
        // The level is read directly first, because m_cts otherwise changes only with a CTS event,
        // and a line that is already on may not produce one.
        m_cts = m_port->ctsState() != 0;
        if (m_cts) {
            log(0, "CTS already set.\r\n");
        } else {
            waitFor(100, [&] { return m_cts.load(); });
            // A missing CTS ends the whole probe, not just this attempt, so a port without the
            // handshake is given up quickly.
            if (!m_cts) {
                log(0, "CTS not set.  Aborting!\r\n");
                closeSerial();
                return -5;
            }
            log(0, "CTS set.\r\n");
        }
        m_port->dropRts();
        Sleep(60);
        log(0, "Sending: 0x3b030d10fe and waiting for response\r\n");
        const bool gotPacket = sendAndWait(BusPacket::make(0x0D, 0x10, 0xFE), reply, 20, gotEcho);
        log(0, "gotPacket = %d, gotEcho = %d\r\n", gotPacket, gotEcho);
        // A valid answer has the addresses of the request swapped, from 0x10 to 0x0D, and length
        // 5: source, destination, command and two version bytes.
        linked = gotPacket && reply[0] == 5 && reply[1] == 0x10 && reply[2] == 0x0D;
    }
    if (!linked) {
        closeSerial();
        return -5;
    }
    log(0, "Testing for serial bus type.\r\n");
    // Only whether device 0x01 answers counts here, not what it says: an answer selects short RTS
    // mode, silence the long one.
    const bool shortRts = sendAndWait(BusPacket::make(0x0D, 0x01, 0xFE), reply, 20, gotEcho);
    log(0, "gotPacket = %d, gotEcho = %d\r\n", shortRts, gotEcho);
    log(0, shortRts ? "using short RTS mode\r\n" : "using long RTS mode\r\n");
    m_longRts = !shortRts;
    // The results of these two packets are ignored; the link is already proven, and silence from
    // either device doesn't undo it.
    sendAndWait(BusPacket::make(0x0D, 0x10, 0x06, {0, 0, 0}), reply, 20, gotEcho);
    sendAndWait(BusPacket::make(0x0D, 0x11, 0x06, {0, 0, 0}), reply, 20, gotEcho);
    probeSucceeded();
    return 0;
}

// Each probe knows the versions of its own kind of hand controller; any other version is accepted
// as unknown.
std::string MountLink::versionLogText(uint16_t version, bool varnHc)
{
    struct Known {
        uint16_t version;
        const char* text;
    };
    static const Known kPassThrough[] = {
        {0x0102, "Got version 1.2\r\n"},  {0x0106, "Got version 1.6\r\n"},  {0x0202, "Got version 2.2\r\n"},
        {0x0301, "Got version 3.01\r\n"}, {0x0303, "Got version 3.03\r\n"}, {0x0304, "Got version 3.04\r\n"},
    };
    static const Known kVarn[] = {{0x0403, "Got version 4.03\r\n"}, {0x6800, "Got version 104.0\r\n"}};
    // The table depends on the kind of link, so 0x0102 is a known version on the pass-through link
    // but is logged as "unknown version: 1.2" on the other.
    const Known* first = varnHc ? std::begin(kVarn) : std::begin(kPassThrough);
    const Known* last = varnHc ? std::end(kVarn) : std::end(kPassThrough);
    for (const Known* known = first; known != last; ++known)
        if (known->version == version)
            return known->text;
    char text[48];
    // Both bytes are printed in decimal, so 0x0115 reads 1.21.
    std::snprintf(text, sizeof text, "unknown version: %d.%d\r\n", version >> 8, version & 0xFF);
    return text;
}

// 0 with the version known, -3 when the request was never written, -5 without an answer.
int MountLink::exchangeVersion(int tries, bool varnHc)
{
    for (int attempt = 0; attempt < tries; ++attempt) {
        emptyReceiveRing();
        log(0, "Sending: 'V'\r\n");
        const uint8_t request = 'V';
        writeDirect(&request, 1);
        bool sent = false;
        // The write has about 100 ms to finish. If it doesn't, the remaining tries are dropped
        // too, because the port isn't taking data.
        for (int wait = 0; wait < 10 && !sent; ++wait) {
            Sleep(10);
            sent = m_writeDone.load();
        }
        if (!sent) {
            log(0, "Data was not sent!  Aborting!\r\n");
            return -3;
        }
        log(0, "Data sent.\r\n");
        m_writeDone = false;
        log(0, "Waiting for version response.\r\n");
        // Each pass consumes at most one byte. A pass that finds the ring empty leaves the read
        // index below 2, and the check after the loop then starts a new try.
        for (int wait = 0; wait < 2; ++wait) {
            Sleep(10);
            const uint32_t read = m_rx1Read.load();
            if (read == m_rx1Write.load(std::memory_order_acquire))
                continue;
            const uint8_t byte = m_rx1[read];
            log(0, "got %d.\r\n", byte);
            if (byte == '#' && read >= 2) {
                log(0, "Got a response.\r\n");
                break;
            }
            m_rx1Read.store(read + 1);
        }
        // The reply is two version bytes and "#": the waits above have consumed the version, so the "#"
        // is the byte at the read index, and the ring was emptied before the request.
        const uint32_t read = m_rx1Read.load();
        if (read == m_rx1Write.load(std::memory_order_acquire) || m_rx1[read % kRing] != '#' || read < 2)
            continue;
        // The high byte comes first: 0x04, 0x03, '#' gives 0x0403. Requiring an index of at least
        // 2 keeps these two reads inside the ring and stops a version byte equal to '#' from
        // passing as the end.
        m_hcVersion = static_cast<uint16_t>((m_rx1[read - 2] << 8) | m_rx1[read - 1]);
        log(0, "%s", versionLogText(m_hcVersion, varnHc).c_str());
        return 0;
    }
    log(0, "No Version response received!  Aborting!\r\n");
    return -5;
}

// Returns 0 when linked, -1 when the port can't be opened, the code of exchangeVersion when that
// fails, and -6 when the model answer is wrong. Every failure after opening closes the port, so
// the next probe starts afresh.
int MountLink::probeHcLink(int tries, bool varnHc)
{
    if (!openPort(varnHc ? kVarnHc : kHcPassThrough, 9600))
        return -1;
    m_writeDone = false;
    const int exchanged = exchangeVersion(tries, varnHc);
    if (exchanged != 0) {
        closeSerial();
        return exchanged;
    }
    if (varnHc) {
        // Removes the version reply, so that the model answer lies at ring positions 0 and 1,
        // where it is checked.
        emptyReceiveRing();
        const uint8_t model = 'm';
        writeDirect(&model, 1);
        waitForReceived(500, 2);
        waitForReceived(500, 2);
        if (usart1Waiting() < 2 || m_rx1[0] != 0x0A || m_rx1[1] != '#') {
            log(0, "No response to model # or no wrong model.  Aborting!\r\n");
            closeSerial();
            return -6;
        }
    }
    emptyReceiveRing();
    const uint8_t goOn[2] = {'T', 0};
    writeDirect(goOn, 2);
    // Waits for a first byte but doesn't check it: the version exchange has already proven the
    // link, and probeSucceeded empties the ring.
    waitForReceived(varnHc ? 2000 : 3000, 1);
    probeSucceeded();
    return 0;
}

int MountLink::probeVarnLink()
{
    if (!openPort(kVarn, 4800))
        return -1;
    bool answered = false;
    for (int attempt = 0; attempt < 10 && !answered; ++attempt) {
        emptyReceiveRing();
        const uint8_t probe = 0x15;
        queuePacket(&probe, 1);
        waitFor(100, [&] { return usart1Waiting() > 2; });
        // The answer to 0x15 is exactly three bytes. A longer one is refused and the probe sent
        // again into an emptied ring.
        answered = usart1Waiting() == 3;
    }
    if (!answered) {
        log(0, "Varn Probe failed\r\n");
        closeSerial();
        return -2;
    }
    const uint8_t setup[][4] = {{0x05}, {0x06, 0, 0, 0}, {0x03}, {0x19}, {0x1A, 0, 0, 0}, {0x17}};
    // The rows of setup are padded with zeros to four bytes, so the real lengths are kept here.
    // They agree with those varnByteFromFirmware gives the same commands.
    const int lengths[] = {1, 4, 1, 1, 4, 1};
    for (int i = 0; i < 6; ++i)
        queuePacket(setup[i], lengths[i]);
    probeSucceeded();
    return 0;
}

void MountLink::serialEvent(SerialPort& port, int code, void* context)
{
    static_cast<MountLink*>(context)->onSerialEvent(port, code);
}

void MountLink::onSerialEvent(SerialPort& port, int code)
{
    switch (code) {
    case SerialPort::kStopped:
        // A port stopped by closeSerial also reports kStopped; only one that failed counts as a
        // lost link.
        if (port.failed()) {
            m_linkLost = true;
            log(0, "Serial link lost.\r\n");
        }
        // Wakes a packet thread that waits for this port.
        SetEvent(m_dataEvent);
        break;
    case SerialPort::kWriteFinished:
        m_writeDone = true;
        SetEvent(m_dataEvent);
        break;
    case SerialPort::kReceived: {
        uint8_t bytes[SerialPort::kBufferSize];
        const int count = port.receivedCount();
        // Copied before readAgain, since the next read may reuse the port's buffer.
        std::memcpy(bytes, port.receivedBytes(), static_cast<size_t>(count));
        port.readAgain();
        // The converters run only after probing and only in the two hand controller modes. Probe
        // answers and the bytes of the direct links go into the ring as they came.
        if (!m_probing && m_mode == kHcPassThrough)
            cvtRxHcChars(bytes, count);
        else if (!m_probing && m_mode == kVarnHc)
            cvtRxVarnChars(bytes, count);
        else
            usart1Push(bytes, count);
        break;
    }
    case SerialPort::kCtsOn:
        // CTS means something only on the direct bus, so the other modes ignore its changes.
        if (m_mode == kDirectBus) {
            m_cts = true;
            SetEvent(m_dataEvent);
            log(6, "HW CTS ON\r\n");
        }
        break;
    case SerialPort::kCtsOff:
        if (m_mode == kDirectBus) {
            m_cts = false;
            log(6, "HW CTS OFF\r\n");
        }
        break;
    default:
        break;
    }
}

// Gives the number of data bytes in the answer, without the closing '#'. A command that isn't
// listed gives 0, so only the '#' is awaited. Callers add one for it: 0xFE to device 0x10 gives 2
// here and 3 awaited bytes.
int MountLink::expectedReplyLength(int device, int command, int source, bool longReplies)
{
    if (device == 0x01)
        return command == 0xFE ? 2 : 0;
    if (device >= 0x10 && device <= 0x13) {
        switch (command) {
        case 0x01: case 0x3C: return 3;
        case 0x05: case 0x0E: case 0x12: case 0x13: case 0x14: case 0x15: case 0x18: case 0x1E: case 0x23:
        case 0x30: case 0x3B: case 0x40: case 0x41: case 0x47: case 0x81: case 0x82: case 0x83: case 0x84:
        case 0xEE:
            return 1;
        case 0x1C: case 0x1D: return longReplies ? 4 : 1;
        case 0x21: return 4;
        case 0x32: case 0xFE: return 2;
        case 0xFC: return source == 0x04 ? 1 : 2;
        default: return 0;
        }
    }
    if (device == 0xB0) {
        switch (command) {
        case 0x01: case 0x02: case 0x33: return 3;
        case 0x03: case 0x04: case 0x07: case 0x08: case 0xFE: return 2;
        case 0x36: case 0x37: case 0x55: case 0xA0: return 1;
        default: return 0;
        }
    }
    if (device == 0xB1) {
        switch (command) {
        case 0x40: case 0xA0: return 1;
        case 0xFE: return 2;
        default: return 0;
        }
    }
    if (device == 0xB2) {
        switch (command) {
        case 0x03: case 0x04: case 0xFE: return 2;
        case 0x33: return 3;
        default: return 0;
        }
    }
    return 0;
}

// Turns a bus packet of the firmware into a pass-through command and prepares the header of its
// answer, which cvtRxHcChars completes. The packet is start, length, source, destination, command,
// data and checksum, hence at least six bytes.
void MountLink::translateBusPacket(const uint8_t* packet, int count)
{
    if (count < 6)
        return;
    // Only one request is outstanding at a time. A repeat of the same packet leaves the coming
    // answer valid, while a different one marks it for discarding. Neither is forwarded until the
    // answer has come or four seconds have passed.
    if (m_awaited.load() > 0) {
        if (count != m_requestLength || std::memcmp(packet, m_request, static_cast<size_t>(count)) != 0)
            m_discard = true;
        if (millisecondsSince(m_requestStamp) >= 4000) {
            setFlowState(4);
        } else {
            // The stamp is taken only on entering this state, so repeated packets don't restart
            // it.
            if (m_flow != kFlowForcedOff) {
                m_flow = kFlowForcedOff;
                m_flowStamp = performanceCounter();
                log(6, "FLOW_FORCED_OFF 3\r\n");
            }
            return;
        }
    }
    const uint8_t source = packet[2], destination = packet[3], command = packet[4];
    if (destination == 0xB0 && command != 0xFE && m_seep) {
        const int modelByte = m_seep->at(m_info.hasFlag(kFlagSecondSeepLayout) ? 9 : 114);
        if (modelByte == 0 && m_model == 3) {
            m_flow = kFlowOff;
            log(6, "FLOW_RTS_OFF_CTS_OFF 5\r\n");
            return;
        }
    }
    int awaited;
    // Version 2.2 gets the request for the model as a plain 'm'. Its answer is one byte and '#',
    // hence two awaited bytes.
    if (m_hcVersion == 0x0202 && (destination == 0x10 || destination == 0x11) && command == 0x05) {
        const uint8_t model = 'm';
        queuePacket(&model, 1);
        awaited = 2;
    } else {
        // The pass-through command carries at most three data bytes; more are cut.
        const int dataCount = count - 6;
        const int carried = dataCount < 3 ? dataCount : 3;
        const int replyLength = expectedReplyLength(destination, command, source, m_info.hasFlag(kFlagLongPassThroughReplies));
        // The packet's length counts source, destination, command and data; less 2 it counts
        // command and data. A packet 3b 05 0d 10 02 aa bb plus checksum becomes 50 03 10 02 aa bb
        // 00 00.
        uint8_t message[8] = {0x50, static_cast<uint8_t>(packet[1] - 2), destination, command, 0, 0, 0,
                              static_cast<uint8_t>(replyLength)};
        if (dataCount > 3)
            log(6, "pass-through carries 3 of %d data bytes\r\n", dataCount);
        std::memcpy(message + 4, packet + 5, static_cast<size_t>(carried));
        log(6, "sending translated:\r\n");
        for (uint8_t byte : message)
            log(6, "    0x%02x\r\n", byte);
        awaited = replyLength + 1;
        m_replyCount = 0;
        queuePacket(message, 8);
    }
    // Source and destination are swapped, so the firmware sees an ordinary bus answer from the
    // device it addressed. The length is provisional; cvtRxHcChars sets it from the bytes it has
    // collected.
    m_reply[0] = BusPacket::kStart;
    m_reply[1] = static_cast<uint8_t>(awaited + 2);
    m_reply[2] = destination;
    m_reply[3] = source;
    m_reply[4] = command;
    m_replyCount = 5;
    std::memcpy(m_request, packet, static_cast<size_t>(count < kSlotSize ? count : kSlotSize));
    m_requestLength = count;
    m_requestStamp = performanceCounter();
    // Set after the header and the saved request, because a count above zero lets cvtRxHcChars
    // append to m_reply.
    m_awaited = awaited;
}

void MountLink::cvtRxHcChars(const uint8_t* bytes, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint8_t byte = bytes[i];
        const int awaited = m_awaited.load();
        // Nothing is awaited, so this byte and the rest of the block are dropped.
        if (awaited == 0) {
            m_discard = false;
            return;
        }
        // Data bytes are taken by count and not by value, so one that equals '#' doesn't end the
        // answer early.
        if (awaited > 1) {
            // The last place stays free for the checksum; bytes beyond it are counted but not
            // stored.
            if (m_replyCount < static_cast<int>(sizeof m_reply) - 1) {
                m_reply[m_replyCount++] = byte;
                log(6, "copying rx 0x%02x\r\n", byte);
            }
            m_awaited = awaited - 1;
            continue;
        }
        // The count stays at 1, so the following bytes are skipped until a '#' turns up.
        if (byte != '#') {
            log(6, "last expected char was not '#'\r\n");
            m_discard = false;
            continue;
        }
        log(6, "got last char and it was '#'\r\n");
        if (m_flow == kFlowForcedOff)
            setFlowState(7);
        // The reply's length byte says how much was collected: 3 + data bytes.
        m_reply[1] = static_cast<uint8_t>(m_replyCount - 2);
        // With two version bytes m_replyCount is 7: the length becomes 5, the checksum covers the
        // six bytes from the length on and lands at index 7, and 8 bytes are delivered.
        m_reply[m_replyCount] = BusPacket::checksum(m_reply + 1, m_replyCount - 1);
        const int total = m_replyCount + 1;
        if ((m_reply[2] == 0x10 || m_reply[2] == 0x11) && m_reply[4] == 0x05) {
            // Length 3 means an answer without data, which is taken as model 1; otherwise the
            // first data byte is the model. translateBusPacket uses it when it decides whether to
            // drop packets to 0xB0.
            m_model = m_reply[1] == 3 ? 1 : m_reply[5];
            log(6, "telescope model=%d\r\n", m_model);
        }
        log(6, "Converted incoming serial data is:\r\n");
        for (int j = 0; j < total; ++j)
            log(6, "  0x%02x\r\n", m_reply[j]);
        if (!m_discard.load())
            usart1Push(m_reply, total);
        m_discard = false;
        // Cleared after delivery, because while an answer is awaited translateBusPacket normally
        // returns before it rebuilds m_reply.
        m_awaited = 0;
    }
}

// Collects the firmware's bytes into whole messages. The first byte fixes the length: 0x15 goes
// out at once, 0x06 waits for three more. An unknown first byte is dropped, and the next byte is
// taken as a new command.
void MountLink::varnByteFromFirmware(uint8_t byte)
{
    if (m_varnLength == 0) {
        const uint8_t c = byte;
        const bool unknown = c == 0x00 || c == 0x04 || (c >= 0x0F && c <= 0x14) || c == 0x1C || c == 0x1D || c >= 0x21;
        if (unknown) {
            log(0, "unknown command: 0x%02x\r\n", c);
            return;
        }
        const bool single = c == 0x01 || c == 0x03 || c == 0x05 || c == 0x08 || c == 0x09 || c == 0x0D ||
                            c == 0x15 || c == 0x17 || c == 0x19;
        m_varnExpected = single ? 1 : 4;
    }
    m_varnMessage[m_varnLength++] = byte;
    if (m_varnLength < m_varnExpected)
        return;
    const int length = m_varnLength;
    m_varnLength = 0;
    queueVarnMessage(m_varnMessage, length);
}

// On the direct link the message goes out unchanged. Otherwise it is wrapped in a six-byte command
// that ends with the expected answer length: 0x15 becomes 70 15 00 00 00 03, and four bytes are
// awaited, including '#'.
void MountLink::queueVarnMessage(const uint8_t* message, int count)
{
    if (m_mode == kVarn) {
        logBytes(4, "serial1 tx msg:", message, count);
        queuePacket(message, count);
        return;
    }
    const uint8_t c = message[0];
    const int replyLength = (c == 0x01 || c == 0x15) ? 3 : (c == 0x0D ? 1 : 0);
    uint8_t wire[6] = {0x70, c, 0, 0, 0, static_cast<uint8_t>(replyLength)};
    for (int i = 1; i < count && i < 4; ++i)
        wire[1 + i] = message[i];
    logBytes(4, "serial1 tx msg:", wire, 6);
    m_replyCount = 0;
    m_txHold = true;
    m_txHoldStamp = performanceCounter();
    log(6, "tx hold started\r\n");
    // The hold and the count are in place before the packet is queued, so a quick answer finds
    // them ready and isn't dropped as unexpected.
    m_awaited = replyLength + 1;
    queuePacket(wire, 6);
}

// Collects an answer as cvtRxHcChars does, but passes on the bare data bytes: this link has no
// header or checksum, so m_replyCount starts at 0 and the whole buffer is usable.
void MountLink::cvtRxVarnChars(const uint8_t* bytes, int count)
{
    for (int i = 0; i < count; ++i)
        log(6, "cvtRxVarnChars 0x%02x\r\n", bytes[i]);
    for (int i = 0; i < count; ++i) {
        const uint8_t byte = bytes[i];
        const int awaited = m_awaited.load();
        if (awaited == 0) {
            m_discard = false;
            return;
        }
        if (awaited > 1) {
            if (m_replyCount < static_cast<int>(sizeof m_reply)) {
                m_reply[m_replyCount++] = byte;
                log(6, "copying rx 0x%02x\r\n", byte);
            }
            m_awaited = awaited - 1;
            continue;
        }
        if (byte != '#') {
            log(6, "last expected char was not '#'\r\n");
            m_discard = false;
            continue;
        }
        log(6, "got last char and it was '#'\r\n");
        // A command without answer data still gets its '#': the count is then 0, no data goes to
        // the firmware, and the hold is released all the same.
        if (!m_discard.load())
            usart1Push(m_reply, m_replyCount);
        m_discard = false;
        m_awaited = 0;
        m_txHold = false;
        log(6, "tx hold cleared\r\n");
    }
}
