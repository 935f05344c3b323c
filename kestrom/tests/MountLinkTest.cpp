/*
 * Exercises the link between the emulated controller and the mount from both ends. Tests act as
 * the firmware by writing packets to TXREG1 and reading replies from RCREG1, and as the host
 * through the second port's rings. The fixture opens the link with an empty port name, so
 * simulated devices answer at once and no waiting is needed. The ComPort tests at the end use a
 * real port and a packet thread instead, so they poll with a deadline, and they are skipped unless
 * the environment names their scenario.
 */
#include "BusPacket.h"
#include "DebugLog.h"
#include "MountLink.h"
#include "Pic17Cpu.h"
#include "SerialPort.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A file register as the firmware reaches it: its bank selected in BSR, then its address in the bank.
void writeBanked(Pic17Cpu& cpu, uint16_t bankedAddress, uint8_t value)
{
    // The high byte of the address is the bank and the low byte the place within it: 0x0716
    // selects bank 7, register 0x16. BSR keeps the new bank afterwards.
    cpu.reg(Reg::BSR) = static_cast<uint8_t>(bankedAddress >> 8);
    cpu.writeFile(static_cast<uint8_t>(bankedAddress), value);
}

// Reading is not passive for every register: each read of RCREG1 or RCREG2 takes a byte out of its
// ring.
uint8_t readBanked(Pic17Cpu& cpu, uint16_t bankedAddress)
{
    cpu.reg(Reg::BSR) = static_cast<uint8_t>(bankedAddress >> 8);
    return cpu.readFile(static_cast<uint8_t>(bankedAddress));
}

class MountLinkTest : public ::testing::Test {
protected:
    MountLinkTest() : cpu(std::make_unique<Pic17Cpu>(program))
    {
        // An EXPECT, since ASSERT returns from the function and cannot be used in a constructor.
        EXPECT_EQ(link.serialInit(*cpu, "", info, 3, nullptr, nullptr), 0);
    }
    void firmwareWrite(uint16_t bankedAddress, uint8_t value) { writeBanked(*cpu, bankedAddress, value); }
    uint8_t firmwareRead(uint16_t bankedAddress) { return readBanked(*cpu, bankedAddress); }
    void sendFromFirmware(const Bytes& packet)
    {
        for (uint8_t byte : packet)
            firmwareWrite(Reg::TXREG1, byte);
    }
    Bytes received()
    {
        Bytes bytes;
        // Ends because every read removes one byte. It also leaves the ring empty for the next
        // exchange in the same test.
        while (link.usart1Waiting() > 0)
            bytes.push_back(firmwareRead(Reg::RCREG1));
        return bytes;
    }
    // Feeds bytes until the first packet completes and ignores the rest; the result is empty if
    // none does. The stored packet starts at its length byte, without 0x3B, so a length of 4 gives
    // 4 + 2 = 6 bytes, checksum included.
    Bytes parse(const Bytes& bytes)
    {
        for (uint8_t byte : bytes) {
            if (link.parseBusPacket(byte))
                return Bytes(link.lastPacket(), link.lastPacket() + link.lastPacket()[0] + 2);
        }
        return {};
    }

    // Must stay ahead of cpu, which is constructed from it.
    ProgramMemory program;
    std::unique_ptr<Pic17Cpu> cpu;
    FirmwareInfo info;
    MountLink link;
};

}

TEST(BusPacketFormat, ChecksumMakesTheBytesSumToZero)
{
    const Bytes packet = BusPacket::make(0x0D, 0x10, 0xFE);
    // The length 3 counts source, destination and command. The checksum leaves out the leading
    // 0x3B: 03 + 0D + 10 + FE = 0x11E, and 0x1E + 0xE2 = 0x100, which is zero in the low byte.
    EXPECT_EQ(packet, (Bytes{0x3B, 0x03, 0x0D, 0x10, 0xFE, 0xE2}));
    EXPECT_TRUE(BusPacket::valid(packet.data(), 6));
    Bytes bad = packet;
    bad[5] ^= 1;
    EXPECT_FALSE(BusPacket::valid(bad.data(), 6));
}

TEST_F(MountLinkTest, ParserCapturesSlewAndLevelResults)
{
    parse(BusPacket::make(0x10, 0x0D, 0x13, {0xFF}));
    EXPECT_EQ(link.azmSlewDone(), 255);
    // Sent to 0x04 and not 0x0D; results for either address are captured.
    parse(BusPacket::make(0x11, 0x04, 0x13, {0x07}));
    EXPECT_EQ(link.altSlewDone(), 7);
    parse(BusPacket::make(0x11, 0x0D, 0x12, {0x09}));
    EXPECT_EQ(link.altLevelDone(), 9);
    // A value of 1 that would replace the 255 if the parser stored data before it checked the sum.
    Bytes bad = BusPacket::make(0x10, 0x0D, 0x13, {0x01});
    bad.back() ^= 0x55;
    EXPECT_TRUE(parse(bad).empty());
    EXPECT_EQ(link.azmSlewDone(), 255) << "a bad checksum changes nothing";
    parse(BusPacket::make(0x10, 0x20, 0x13, {0x02}));
    EXPECT_EQ(link.azmSlewDone(), 255) << "not addressed to the controller";
}

TEST_F(MountLinkTest, LengthOf32IsNotAPacketStart)
{
    EXPECT_TRUE(parse({0x3B, 0x20, 0x10, 0x0D, 0x13, 0xFF, 0x00}).empty());
    // After the refused length the parser looks for a new start, so the second 0x3B begins a
    // packet that is read whole.
    EXPECT_EQ(parse({0x3B, 0x20, 0x3B, 0x04, 0x10, 0x0D, 0x13, 0xFF, 0xCD}),
              (Bytes{0x04, 0x10, 0x0D, 0x13, 0xFF, 0xCD}));
}

TEST_F(MountLinkTest, SimulatedDevicesAnswerTheFirmware)
{
    // A reply swaps source and destination and repeats the command, with the answer as its data. A
    // reply without data is a bare acknowledgement, and an unknown command gets no reply at all.
    struct Case { Bytes request; Bytes reply; } cases[] = {
        {BusPacket::make(0x0D, 0x10, 0xFE), BusPacket::make(0x10, 0x0D, 0xFE, {0x04, 0x03})},
        {BusPacket::make(0x0D, 0x11, 0x01), BusPacket::make(0x11, 0x0D, 0x01, {0x54, 0x32, 0x10})},
        {BusPacket::make(0x0D, 0x10, 0x05), BusPacket::make(0x10, 0x0D, 0x05, {0x03})},
        {BusPacket::make(0x0D, 0x10, 0x1C), BusPacket::make(0x10, 0x0D, 0x1C, {0xB1, 0x00, 0x2D, 0x00})},
        {BusPacket::make(0x0D, 0x10, 0x30, {0x3F}), BusPacket::make(0x10, 0x0D, 0x30, {0x58})},
        {BusPacket::make(0x0D, 0x11, 0xFC), BusPacket::make(0x11, 0x0D, 0xFC, {0x01})},
        {BusPacket::make(0x0D, 0xB0, 0x01), BusPacket::make(0xB0, 0x0D, 0x01, {0x20, 0x3E, 0x35})},
        {BusPacket::make(0x0D, 0x01, 0xFE), BusPacket::make(0x01, 0x0D, 0xFE, {0x01, 0x00})},
        {BusPacket::make(0x0D, 0xB2, 0x83), BusPacket::make(0xB2, 0x0D, 0x83)},
        {BusPacket::make(0x0D, 0x10, 0x99), {}},
    };
    for (const Case& c : cases) {
        // The reply is already in the ring when the last byte has been written. Draining it with
        // received() keeps one case from leaking into the next.
        sendFromFirmware(c.request);
        EXPECT_EQ(received(), c.reply) << std::hex << int(c.request[3]) << " " << int(c.request[4]);
    }
}

TEST_F(MountLinkTest, AxisValueWrittenThenReadBack)
{
    // The write is acknowledged without data. The value read back differs from the 54 32 10 that a
    // fresh device reports, so it can come only from this write.
    sendFromFirmware(BusPacket::make(0x0D, 0x11, 0x04, {0x00, 0x12, 0x34}));
    EXPECT_EQ(received(), BusPacket::make(0x11, 0x0D, 0x04));
    sendFromFirmware(BusPacket::make(0x0D, 0x11, 0x01));
    EXPECT_EQ(received(), BusPacket::make(0x11, 0x0D, 0x01, {0x00, 0x12, 0x34}));
}

TEST_F(MountLinkTest, StatusCounterOfDeviceB1)
{
    // The answer depends on the counter: at 40 it is 0x0B and the counter stands at 1 afterwards,
    // while at 35 it is 0x03.
    link.simulated().setStatusCounter(40);
    sendFromFirmware(BusPacket::make(0x0D, 0xB1, 0xA0));
    EXPECT_EQ(received(), BusPacket::make(0xB1, 0x0D, 0xA0, {0x0B}));
    EXPECT_EQ(link.simulated().statusCounter(), 1);
    link.simulated().setStatusCounter(35);
    sendFromFirmware(BusPacket::make(0x0D, 0xB1, 0xA0));
    EXPECT_EQ(received(), BusPacket::make(0xB1, 0x0D, 0xA0, {0x03}));
}

TEST_F(MountLinkTest, BusRequestLineHoldsClearToSendUntilAnswered)
{
    // A zero in DDRB makes a port B pin an output, so the later write to PORTB really drives the
    // request line.
    cpu->reg(Reg::DDRB) = 0x00;
    EXPECT_EQ(firmwareRead(Reg::PORTA) & 0x02, 0x02);
    // Pulling the request line low is answered by bit 1 of PORTA going low. The grant lasts until
    // the packet has been sent and answered, then the bit returns to high and the flow state to
    // off.
    firmwareWrite(Reg::PORTB, 0x00);
    EXPECT_EQ(firmwareRead(Reg::PORTA) & 0x02, 0x00) << "clear to send";
    EXPECT_EQ(firmwareRead(Reg::PORTB) & 0x10, 0x00);
    sendFromFirmware(BusPacket::make(0x0D, 0x10, 0xFE));
    EXPECT_EQ(firmwareRead(Reg::PORTA) & 0x02, 0x02);
    EXPECT_EQ(link.flowState(), MountLink::kFlowOff);
}

TEST_F(MountLinkTest, OverlongFirmwarePacketIsDropped)
{
    Bytes longPacket = {0x3B, 40};
    // 43 bytes is the full packet for a length of 40: start byte, length byte, 40 bytes and
    // checksum. With fewer, the parser would still be inside it when the next packet comes.
    longPacket.resize(43, 0x11);
    sendFromFirmware(longPacket);
    EXPECT_EQ(link.usart1Waiting(), 0);
    sendFromFirmware(BusPacket::make(0x0D, 0x10, 0xFE));
    // Eight bytes are the whole reply: start, length, source, destination, command, two data bytes
    // and checksum.
    EXPECT_EQ(received().size(), 8u) << "framing recovers";
}

TEST_F(MountLinkTest, PcPortRingsBetweenHostAndFirmware)
{
    const uint8_t bytes[3] = {1, 2, 3};
    EXPECT_EQ(link.sendFromHost(bytes, 3), 1) << "a disabled port drops the bytes but answers 1";
    EXPECT_EQ(link.hostToControllerCount(), 0);
    // This write switches the port on: the same three bytes were dropped before it and are counted
    // after it.
    firmwareWrite(Reg::RCSTA2, 0x90);
    cpu->reg(Reg::PIR2) = 0x40;   // the firmware's own bits
    EXPECT_EQ(link.sendFromHost(bytes, 3), 1);
    EXPECT_EQ(link.hostToControllerCount(), 3);
    EXPECT_EQ(cpu->reg(Reg::PIR2), 0x40) << "the host never writes a controller register";
    // The flag is raised here, on the emulator's side, and the other bits stay: 0x40 becomes 0x41.
    // Reading the last byte clears it again.
    link.usart2Poll();
    EXPECT_EQ(cpu->reg(Reg::PIR2), 0x41) << "the emulator raises RC2IF at its next check";
    EXPECT_EQ(firmwareRead(Reg::RCREG2), 1);
    EXPECT_EQ(firmwareRead(Reg::RCREG2), 2);
    EXPECT_EQ(firmwareRead(Reg::RCREG2), 3);
    EXPECT_FALSE(cpu->reg(Reg::PIR2) & 0x01);
    // An empty ring reads as 0, so the firmware has to go by the flag and not by the value.
    EXPECT_EQ(firmwareRead(Reg::RCREG2), 0);
    // A byte that comes as the firmware empties the ring is raised again at the next check.
    EXPECT_EQ(link.sendFromHost(bytes, 1), 1);
    link.usart2Poll();
    EXPECT_TRUE(cpu->reg(Reg::PIR2) & 0x01);
    EXPECT_EQ(firmwareRead(Reg::RCREG2), 1);
    link.usart2Poll();
    EXPECT_FALSE(cpu->reg(Reg::PIR2) & 0x01);

    uint8_t many[128] = {};
    // A block goes in whole or not at all. 128 bytes are refused and leave nothing behind, since
    // 127 still fit right after; then the ring is full and even one more byte is refused.
    EXPECT_EQ(link.sendFromHost(many, 128), 0);
    EXPECT_EQ(link.sendFromHost(many, 127), 1);
    EXPECT_EQ(link.sendFromHost(many, 1), 0);

    firmwareWrite(Reg::TXREG2, 0x41);
    firmwareWrite(Reg::TXREG2, 0x42);
    EXPECT_EQ(link.controllerToHostCount(), 2);
    EXPECT_EQ(link.takeHostByte(), 0x41);
    EXPECT_EQ(link.takeHostByte(), 0x42);
    // The host's side answers -1 when empty, so a real zero byte can be told apart.
    EXPECT_EQ(link.takeHostByte(), -1);
}

// The host adds a byte at the worst moment: the firmware's read has just emptied the ring and RC2IF is
// about to be cleared. The byte is still seen at the emulator's next check.
TEST_F(MountLinkTest, AHostByteArrivingAsTheFirmwareEmptiesTheRingIsNotLost)
{
    firmwareWrite(Reg::RCSTA2, 0x90);
    const uint8_t first = 1, second = 2;
    ASSERT_EQ(link.sendFromHost(&first, 1), 1);
    link.usart2Poll();
    // Runs inside the RCREG2 read, between the ring becoming empty and the flag being cleared,
    // which makes the race happen every time.
    link.onRingEmptiedForTests = [&] { link.sendFromHost(&second, 1); };
    EXPECT_EQ(firmwareRead(Reg::RCREG2), 1);
    // Without this, the last read would empty the ring again and the hook would add yet another
    // byte.
    link.onRingEmptiedForTests = nullptr;
    link.usart2Poll();
    EXPECT_TRUE(cpu->reg(Reg::PIR2) & 0x01) << "the second byte waits with its flag raised";
    EXPECT_EQ(firmwareRead(Reg::RCREG2), 2);
}

TEST_F(MountLinkTest, SeventeenthQueuedPacketIsDropped)
{
    const Bytes packet = BusPacket::make(0x0D, 0x10, 0xFE);
    int accepted = 0;
    for (int i = 0; i < 17; ++i)
        accepted += link.queuePacket(packet.data(), 6);
    // Adds up the return values, 1 for a packet taken and 0 for one refused. The queue count
    // agrees, so refused packets leave no trace in it.
    EXPECT_EQ(accepted, 15);
    EXPECT_EQ(link.queuedPackets(), 15);
}

TEST_F(MountLinkTest, PassThroughRequestAndReply)
{
    link.translateBusPacket(BusPacket::make(0x0D, 0x10, 0x01).data(), 6);
    // The newest message sits just before the write index. A slot holds its length first and then
    // the bytes to send, so 8 is followed by eight bytes.
    const uint8_t* slot = link.queueSlot(link.queueWriteIndex() - 1);
    // The final 3 is the number of data bytes expected back, which matches the three that come
    // before "#" below.
    EXPECT_EQ(Bytes(slot, slot + 9), (Bytes{8, 0x50, 0x01, 0x10, 0x01, 0x00, 0x00, 0x00, 0x03}));
    const uint8_t reply[4] = {0x12, 0x34, 0x56, '#'};
    // The answer carries neither address nor command, so both come from the request translated
    // before. The closing "#" is taken off, and the firmware gets an ordinary bus packet.
    link.cvtRxHcChars(reply, 4);
    EXPECT_EQ(received(), BusPacket::make(0x10, 0x0D, 0x01, {0x12, 0x34, 0x56}));
}

TEST(MountLinkVersions, EachProbeNamesOnlyItsOwnHandControllerVersions)
{
    // The high byte is the major version and the low byte the minor: 0x6800 is 104.0. The flag
    // tells which probe is asking, and a version that belongs to the other probe is logged as
    // unknown: 0x0403 is known with the flag and unknown without it.
    const struct {
        uint16_t version;
        bool varnHc;
        const char* text;
    } cases[] = {
        {0x0102, false, "Got version 1.2\r\n"},  {0x0106, false, "Got version 1.6\r\n"},
        {0x0202, false, "Got version 2.2\r\n"},  {0x0301, false, "Got version 3.01\r\n"},
        {0x0303, false, "Got version 3.03\r\n"}, {0x0304, false, "Got version 3.04\r\n"},
        {0x0403, true, "Got version 4.03\r\n"},  {0x6800, true, "Got version 104.0\r\n"},
        {0x0403, false, "unknown version: 4.3\r\n"}, {0x6800, false, "unknown version: 104.0\r\n"},
        {0x0106, true, "unknown version: 1.6\r\n"},  {0x0304, true, "unknown version: 3.4\r\n"},
        {0x0105, false, "unknown version: 1.5\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MountLink::versionLogText(c.version, c.varnHc), c.text) << std::hex << c.version << " " << c.varnHc;
}

TEST_F(MountLinkTest, PassThroughCutsDataToThreeBytesAndKnowsReplyLengths)
{
    // Eleven bytes: start, length, two addresses, command, five data bytes and checksum. Of the
    // data 1 to 5 only 1, 2 and 3 reach the message, and the final 0 says that no data is expected
    // back.
    link.translateBusPacket(BusPacket::make(0x0D, 0x11, 0x06, {1, 2, 3, 4, 5}).data(), 11);
    const uint8_t* slot = link.queueSlot(link.queueWriteIndex() - 1);
    EXPECT_EQ(Bytes(slot, slot + 9), (Bytes{8, 0x50, 0x06, 0x11, 0x06, 1, 2, 3, 0x00}));
    // The length depends on more than device and command. The last argument turns 1 into 4 for the
    // same request, and a third argument of 0x04 instead of 0x0D turns 2 into 1. A device that is
    // not known gives 0.
    EXPECT_EQ(MountLink::expectedReplyLength(0x10, 0x1C, 0x0D, false), 1);
    EXPECT_EQ(MountLink::expectedReplyLength(0x10, 0x1C, 0x0D, true), 4);
    EXPECT_EQ(MountLink::expectedReplyLength(0x11, 0xFC, 0x04, false), 1);
    EXPECT_EQ(MountLink::expectedReplyLength(0x11, 0xFC, 0x0D, false), 2);
    EXPECT_EQ(MountLink::expectedReplyLength(0xB0, 0x33, 0x0D, false), 3);
    EXPECT_EQ(MountLink::expectedReplyLength(0x42, 0x01, 0x0D, false), 0);
}

TEST_F(MountLinkTest, VersionTwoPointTwoAsksForTheModelWithM)
{
    // Must be set before the request is translated, since the version decides its form: here a
    // single "m" instead of the eight-byte message.
    link.setHcVersion(0x0202);
    link.translateBusPacket(BusPacket::make(0x0D, 0x10, 0x05).data(), 6);
    const uint8_t* slot = link.queueSlot(link.queueWriteIndex() - 1);
    EXPECT_EQ(Bytes(slot, slot + 2), (Bytes{1, 'm'}));
    const uint8_t reply[2] = {0x05, '#'};
    link.cvtRxHcChars(reply, 2);
    EXPECT_EQ(received(), BusPacket::make(0x10, 0x0D, 0x05, {0x05}));
    // The answer is not just passed on; the link also takes the model from it for itself.
    EXPECT_EQ(link.modelInUse(), 5);
}

TEST_F(MountLinkTest, ReplyWithoutHashIsNotPassedOn)
{
    link.translateBusPacket(BusPacket::make(0x0D, 0x10, 0x13).data(), 6);
    // The last byte must be "#". With anything else in its place the data before it is discarded
    // too.
    const uint8_t reply[2] = {0x01, 'x'};
    link.cvtRxHcChars(reply, 2);
    EXPECT_EQ(link.usart1Waiting(), 0);
}

namespace {

// The COM port that fake_hand_controller.py maps for `scenario`, or nullptr in any other run.
const char* comPortFor(const char* scenario)
{
    // Both variables must be set and the scenario must match exactly, so an ordinary run gets
    // nullptr and skips the port tests.
    const char* port = std::getenv("KESTROM_TEST_COM");
    const char* running = std::getenv("KESTROM_TEST_SCENARIO");
    return port && running && std::string(running) == scenario ? port : nullptr;
}

template <typename Condition> bool eventually(Condition condition)
{
    const ULONGLONG end = GetTickCount64() + 10000;
    // The condition is tested before the clock, so one that comes true during the last sleep still
    // counts.
    while (!condition()) {
        if (GetTickCount64() > end)
            return false;
        Sleep(5);
    }
    return true;
}

// The link to the fake device at the other end of the test's COM port, driven as the firmware drives
// it: bytes written to TXREG1, replies read from RCREG1, the transmit hold seen in TXSTA1.
class ComPortLink {
public:
    ComPortLink() : cpu(std::make_unique<Pic17Cpu>(program)), link(&log)
    {
        log.start(folder.file("log.txt").c_str(), nullptr);
        log.setOption(true, 4);
        log.setOption(true, 6);
        // From here on queued messages are sent by a thread of the link's own, so the tests have
        // to wait for effects instead of expecting them on return.
        link.startPacketThread();
    }
    ~ComPortLink()
    {
        // Port and thread are shut down while the members still exist, because the thread works on
        // the link and the link writes to the log.
        link.closeSerial();
        link.stopPacketThread();
    }

    int init(const char* number, int flags)
    {
        FirmwareInfo info;
        info.flags = flags;
        return link.serialInit(*cpu, std::string("COM") + number, info, 3, nullptr, nullptr);
    }
    void firmwareSends(const Bytes& bytes)
    {
        for (uint8_t byte : bytes)
            registerWrite(Reg::TXREG1, byte);
    }
    // Bit 1 of TXSTA1 is clear for as long as the link keeps the firmware from sending.
    bool transmitHeld() { return (registerRead(Reg::TXSTA1) & 0x02) == 0; }
    Bytes lastMessage() const
    {
        // Adding the number of slots keeps the index from going below zero when the write index
        // has wrapped to 0.
        const uint8_t* slot = link.queueSlot(link.queueWriteIndex() + MountLink::kQueueSlots - 1);
        return Bytes(slot + 1, slot + 1 + slot[0]);
    }
    // The next `count` bytes the firmware reads, once they have all come.
    Bytes receive(int count)
    {
        Bytes bytes;
        // Takes either the full count or nothing: after a timeout the result is empty and the
        // comparison in the test fails.
        if (eventually([&] { return link.usart1Waiting() >= count; })) {
            for (int i = 0; i < count; ++i)
                bytes.push_back(registerRead(Reg::RCREG1));
        }
        return bytes;
    }
    std::string logText()
    {
        // Stopping the log first gets its pending lines into the file. It is not started again, so
        // call this after the last exchange whose lines matter.
        log.stop();
        return readFile(folder.file("log.txt"));
    }

    TempFolder folder;
    DebugLog log;
    ProgramMemory program;
    std::unique_ptr<Pic17Cpu> cpu;
    MountLink link;

private:
    void registerWrite(uint16_t bankedAddress, uint8_t value) { writeBanked(*cpu, bankedAddress, value); }
    uint8_t registerRead(uint16_t bankedAddress) { return readBanked(*cpu, bankedAddress); }
};

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

}

// Run by fake_hand_controller.py with an older family's Varn link on the port: the 0x15 probe finds it,
// and the firmware's messages go out as they are, their answers come back raw.
TEST(ComPort, VarnLinkIsFoundBy0x15AndCarriesMessagesUnchanged)
{
    const char* number = comPortFor("varn");
    if (!number)
        GTEST_SKIP() << "needs the fake Varn link";
    ComPortLink port;
    ASSERT_EQ(port.init(number, kFlagOlderFamily), 0);
    EXPECT_EQ(port.link.mode(), MountLink::kVarn);
    // The four bytes count as one message, because command 0x02 brings three data bytes; 0x01
    // below is complete by itself.
    port.firmwareSends({0x02, 0x12, 0x34, 0x56});
    EXPECT_EQ(port.lastMessage(), (Bytes{0x02, 0x12, 0x34, 0x56})) << "four bytes for a command with data";
    port.firmwareSends({0x01});
    EXPECT_EQ(port.lastMessage(), (Bytes{0x01}));
    EXPECT_EQ(port.receive(3), (Bytes{0x12, 0x34, 0x56}));
    const std::string log = port.logText();
    EXPECT_TRUE(contains(log, "serial1 tx msg: 02 12 34 56\r\n")) << log;
    EXPECT_FALSE(contains(log, "Varn Probe failed")) << log;
}

// Run with a Varn hand controller on the port: the Varn link probe finds nothing, the hand controller's
// probe reads its version and model, and each message goes out as a "p" command whose "#" ends the
// transmit hold.
TEST(ComPort, VarnHandControllerIsFoundAfterTheVarnLinkAndHoldsEachMessageUntilItsAnswer)
{
    const char* number = comPortFor("varn-hand-controller");
    if (!number)
        GTEST_SKIP() << "needs the fake Varn hand controller";
    ComPortLink port;
    ASSERT_EQ(port.init(number, kFlagVarnProbing), 0);
    EXPECT_EQ(port.link.mode(), MountLink::kVarnHc);
    EXPECT_EQ(port.link.hcVersion(), 0x0403);

    port.firmwareSends({0x02, 0x12, 0x34, 0x56});
    EXPECT_TRUE(port.transmitHeld()) << "no answer yet";
    // The message is "p", the firmware's bytes filled up with zeros to four, and the number of
    // data bytes expected back: 0 here, 3 for the read below.
    EXPECT_EQ(port.lastMessage(), (Bytes{0x70, 0x02, 0x12, 0x34, 0x56, 0x00}));
    // The next message must wait for this, as the firmware would, or it would be sent during the
    // hold.
    ASSERT_TRUE(eventually([&] { return !port.transmitHeld(); }));
    port.firmwareSends({0x01});
    EXPECT_EQ(port.lastMessage(), (Bytes{0x70, 0x01, 0x00, 0x00, 0x00, 0x03}));
    // Three bytes arrive: the "#" ends the hold and is not handed to the firmware.
    EXPECT_EQ(port.receive(3), (Bytes{0x12, 0x34, 0x56}));
    EXPECT_TRUE(eventually([&] { return !port.transmitHeld(); }));

    const std::string log = port.logText();
    EXPECT_TRUE(contains(log, "Varn Probe failed\r\n")) << log;
    EXPECT_TRUE(contains(log, "Got version 4.03\r\n")) << log;
    EXPECT_TRUE(contains(log, "tx hold started\r\n")) << log;
    EXPECT_TRUE(contains(log, "tx hold cleared\r\n")) << log;
    EXPECT_FALSE(contains(log, "due to timeout")) << "each hold ended by its answer";
}

// Run with the motor bus itself on the port: no hand controller answers "V", the direct probe sees CTS,
// its request is echoed and answered, and the bus's own answer chooses short RTS.
TEST(ComPort, DirectBusProbeFindsTheMotorControllers)
{
    const char* number = comPortFor("direct-bus");
    if (!number)
        GTEST_SKIP() << "needs the fake motor bus";
    ComPortLink port;
    // A pseudo-terminal has no modem lines: the bus grants CTS through the port's seam.
    port.link.onPortMadeForTests = [](SerialPort& opened) { opened.setCtsForTests(1); };
    const int result = port.init(number, 0);
    // Read before the result is checked, so that a failed probe shows its log in the message.
    const std::string log = port.logText();
    ASSERT_EQ(result, 0) << log;
    EXPECT_EQ(port.link.mode(), MountLink::kDirectBus);
    EXPECT_TRUE(contains(log, "No Version response received!  Aborting!\r\n")) << log;
    EXPECT_TRUE(contains(log, "CTS already set.\r\n")) << log;
    EXPECT_TRUE(contains(log, "gotPacket = 1, gotEcho = 1\r\n")) << log;
    EXPECT_TRUE(contains(log, "using short RTS mode\r\n")) << log;
}
