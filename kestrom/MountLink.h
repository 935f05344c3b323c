#pragma once
// The controller's two USARTs and the link from its motor bus to a real mount.
//
// USART1 carries the firmware's bus packets. They are framed from TXREG1, then either answered by the
// simulated devices (no COM port) or sent by the packet thread through the COM port in one of four
// link modes: 0 the motor bus itself (RTS/CTS), 1 a real hand controller in pass-through ("P"
// commands), 2 an older family's Varn link, 3 a Varn hand controller ("p" commands). Replies reach
// the firmware through the USART1 receive ring, one byte per pacing check. USART2 is the controller's
// PC port, joined to the host's exports by two rings.
//
// Threads: the emulator thread runs the register hooks, the framing and the translation; the packet
// thread drains the transmit queue; the serial port's I/O thread delivers received bytes and write
// completions through serialEvent. Every ring index is written by one side only and published after
// the bytes it covers. Only the emulator thread opens, replaces and closes the serial port; it does
// so under m_portLock, and the packet thread works on a shared reference taken under that lock, so a
// port is never freed while in use. A port that is closed or whose I/O thread ended is never waited
// on: the packet thread drops the packet. Only the emulator thread writes controller registers.
//
// MountLink.cpp holds set-up, probing and the link modes; MountLink_Bus.cpp the USARTs, the
// handshake lines, the transmit queue and the packet thread.
#include "FirmwareInfo.h"
#include "SimulatedBusDevices.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class DebugLog;
class Lights;
class Pic17Cpu;
class SerialEeprom;
class SerialPort;
struct RegisterRecord;

class MountLink {
public:
    enum Mode { kDirectBus = 0, kHcPassThrough = 1, kVarn = 2, kVarnHc = 3 };
    enum FlowState { kFlowOff = 0, kFlowOn = 2, kFlowForcedOff = 3 };
    static constexpr int kRing = 128;
    static constexpr int kQueueSlots = 16;
    static constexpr int kSlotSize = 32;

    explicit MountLink(DebugLog* log = nullptr);
    ~MountLink();
    MountLink(const MountLink&) = delete;
    MountLink& operator=(const MountLink&) = delete;

    // Resets the link, installs the USART and port hooks and links to the mount on `portName` (empty:
    // simulated devices). 0 linked, -1 the port did not open, other negative values no mount answered.
    int serialInit(Pic17Cpu& cpu, const std::string& portName, const FirmwareInfo& info, int model,
                   SerialEeprom* seep, Lights* lights);
    void closeSerial();
    void startPacketThread();
    void stopPacketThread();
    // At every pacing check: lets the firmware take the next received byte.
    void usart1Poll();
    // After every batch of instructions, on the emulator thread: raises RC2IF while host bytes wait.
    void usart2Poll();

    // Host side of USART2.
    int takeHostByte();
    int controllerToHostCount() const;
    int hostToControllerCount() const;
    // 1 when there was room for all bytes (even if a disabled port drops them), 0 otherwise.
    int sendFromHost(const uint8_t* bytes, int count);

    uint8_t altSlewDone() const { return m_altSlewDone; }
    uint8_t azmSlewDone() const { return m_azmSlewDone; }
    uint8_t altLevelDone() const { return m_altLevelDone; }
    int mode() const { return m_mode; }
    int modelInUse() const { return m_model; }
    int flowState() const { return m_flow; }
    uint16_t hcVersion() const { return m_hcVersion; }
    void setHcVersion(uint16_t version) { m_hcVersion = version; }
    SimulatedBusDevices& simulated() { return m_simulated; }
    // The serial I/O thread ended on an error of its own: the link is down until the next start.
    bool linkLost() const { return m_linkLost.load(); }

    // Seams for tests and the link's own use.
    void usart1Push(const uint8_t* bytes, int count);
    int usart1Waiting() const;
    // Feeds one received byte to the packet parser; true when it completed a packet with a good checksum.
    bool parseBusPacket(uint8_t byte);
    const uint8_t* lastPacket() const { return m_parsed; }
    bool queuePacket(const uint8_t* bytes, int count);
    int queuedPackets() const;
    void translateBusPacket(const uint8_t* packet, int count);
    void cvtRxHcChars(const uint8_t* bytes, int count);
    void cvtRxVarnChars(const uint8_t* bytes, int count);
    static int expectedReplyLength(int device, int command, int source, bool longReplies);
    // The log line of a hand controller's version as a probe of the pass-through (`varnHc` false) or
    // the Varn hand-controller link reports it.
    static std::string versionLogText(uint16_t version, bool varnHc);
    // The message last queued (for tests of the translation).
    const uint8_t* queueSlot(int index) const { return m_queue[index % kQueueSlots]; }
    int queueWriteIndex() const { return m_queueWrite.load(); }
    // Test seam: (re)opens the link's port on `portName` in `mode`, as the probes do.
    bool openPortForTests(const std::string& portName, Mode mode, DWORD baud);
    // Test seam: runs on the emulator thread when a read of RCREG2 has emptied the host's ring, just
    // before RC2IF is cleared.
    std::function<void()> onRingEmptiedForTests;
    // Test seam: runs on the emulator thread when a probe has made its port, before it opens it.
    std::function<void(SerialPort&)> onPortMadeForTests;
    // Test seam: the port in use, shared.
    std::shared_ptr<SerialPort> portForTests() { return currentPort(); }

private:
    // Set-up and probing (MountLink.cpp).
    void resetState(Pic17Cpu& cpu, const FirmwareInfo& info, int model);
    void installHooks(Pic17Cpu& cpu);
    bool openPort(Mode mode, DWORD baud);
    std::shared_ptr<SerialPort> currentPort();
    void replacePort(std::shared_ptr<SerialPort> port);
    bool waitForReceived(DWORD milliseconds, int atLeast);
    void probeSucceeded();
    int probeDirectBus();
    int probeHcLink(int tries, bool varnHc);
    int exchangeVersion(int tries, bool varnHc);
    int probeVarnLink();
    bool writeDirect(const uint8_t* bytes, int count);
    void emptyReceiveRing();
    bool sendAndWait(const std::vector<uint8_t>& packet, uint8_t* reply, int tries, bool& gotEcho);
    static void serialEvent(SerialPort& port, int code, void* self);
    void onSerialEvent(SerialPort& port, int code);
    void varnByteFromFirmware(uint8_t byte);
    void queueVarnMessage(const uint8_t* message, int count);

    // USARTs, lines, queue and packet thread (MountLink_Bus.cpp).
    void setFlowState(int reason);
    void flowTimeoutCheck();
    void txByteFromFirmware(uint8_t byte);
    void busPacketFromFirmware(const uint8_t* packet, int count);
    void capture(const uint8_t* packet);
    void log(int option, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void logBytes(int option, const char* title, const uint8_t* bytes, int count, const char* each = " %02x");
    static DWORD WINAPI packetThreadMain(LPVOID self);
    void packetThread();
    bool waitPacketEvent();
    // True when the slot went to a running port, whose write completion is then awaited.
    bool sendSlot(SerialPort* port);
    static bool usable(const std::shared_ptr<SerialPort>& port);
    static void readRcreg1(Pic17Cpu& cpu, RegisterRecord& record, void* self);
    static void readTxsta1(Pic17Cpu& cpu, RegisterRecord& record, void* self);
    static void writeTxreg1(Pic17Cpu& cpu, RegisterRecord& record, void* self);
    static void readRcreg2(Pic17Cpu& cpu, RegisterRecord& record, void* self);
    static void writeRcsta2(Pic17Cpu& cpu, RegisterRecord& record, void* self);
    static void writeTxreg2(Pic17Cpu& cpu, RegisterRecord& record, void* self);
    static void readPortA(Pic17Cpu& cpu, RegisterRecord& record, void* self);
    static void readPortB(Pic17Cpu& cpu, RegisterRecord& record, void* self);
    static void writePortB(Pic17Cpu& cpu, RegisterRecord& record, void* self);

    DebugLog* m_log;
    Pic17Cpu* m_cpu = nullptr;
    SerialEeprom* m_seep = nullptr;
    Lights* m_lights = nullptr;
    FirmwareInfo m_info;
    std::shared_ptr<SerialPort> m_port;
    std::mutex m_portLock;
    std::atomic<bool> m_linkLost{false};
    std::string m_portName;
    SimulatedBusDevices m_simulated;

    std::atomic<int> m_mode{kDirectBus};
    std::atomic<bool> m_probing{false};
    bool m_longRts = true;
    uint16_t m_hcVersion = 0;
    int m_model = 0;

    // USART1 receive ring (I/O thread or emulator thread in, emulator thread out).
    uint8_t m_rx1[kRing] = {};
    std::atomic<uint32_t> m_rx1Write{0};
    std::atomic<uint32_t> m_rx1Read{0};
    // Transmit framing of the firmware's bus packets.
    uint8_t m_txPacket[100] = {};
    int m_txLength = 0;
    int m_txExpected = 0;
    // Varn message assembly.
    uint8_t m_varnMessage[4] = {};
    int m_varnLength = 0;
    int m_varnExpected = 0;
    // Receive-packet parser; m_parsed holds the last packet from its length byte on.
    int m_parserState = 0;
    int m_parserRemaining = 0;
    int m_parserCount = 0;
    uint8_t m_parserBuffer[kRing] = {};
    uint8_t m_parsed[kRing] = {};
    std::atomic<uint8_t> m_altSlewDone{0};
    std::atomic<uint8_t> m_azmSlewDone{0};
    std::atomic<uint8_t> m_altLevelDone{0};

    // USART2 rings: host to controller, controller to host.
    uint8_t m_toController[kRing] = {};
    std::atomic<uint32_t> m_toControllerWrite{0};
    std::atomic<uint32_t> m_toControllerRead{0};
    uint8_t m_toHost[kRing] = {};
    std::atomic<uint32_t> m_toHostWrite{0};
    std::atomic<uint32_t> m_toHostRead{0};
    uint8_t m_rcsta2AtInit = 0;

    // Handshake lines.
    std::atomic<int> m_flow{kFlowOff};
    uint64_t m_flowStamp = 0;
    uint8_t m_previousPortB = 0;
    int m_seepReadBit = 0;

    // Transmit queue and packet thread.
    uint8_t m_queue[kQueueSlots][kSlotSize] = {};
    std::atomic<uint32_t> m_queueWrite{0};
    std::atomic<uint32_t> m_queueRead{0};
    HANDLE m_shutdownEvent = nullptr;
    HANDLE m_dataEvent = nullptr;
    HANDLE m_packetThread = nullptr;
    std::atomic<bool> m_writeDone{false};
    std::atomic<bool> m_cts{false};

    // Pass-through reply expectation (modes 1 and 3).
    std::atomic<int> m_awaited{0};
    std::atomic<bool> m_discard{false};
    uint8_t m_reply[20] = {};
    int m_replyCount = 0;
    uint8_t m_request[kSlotSize] = {};
    int m_requestLength = 0;
    uint64_t m_requestStamp = 0;
    std::atomic<bool> m_txHold{false};
    uint64_t m_txHoldStamp = 0;
};
