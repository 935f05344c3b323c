/*
 * Serves the CPU's table reads and watches them to learn which text the firmware shows. Each read
 * is offered to the tours first, then falls back to program memory, and the resulting word passes
 * through captureDisplayText(). Both a tour selection and a captured read publish a pointer from
 * intern() in the shared display string.
 */
#include "TableSpace.h"

#include "Pic17Cpu.h"

namespace {
constexpr uint32_t kTourSpaceFirst = 0x10000;
constexpr uint32_t kTourSpaceLast = 0x10FFF;
constexpr uint32_t kCaptureBase = 0x1FFFF;
constexpr uint32_t kSuppressCapture = 2998;
constexpr uint32_t kResumeCapture = 2999;
constexpr uint32_t kIgnoredFirst = 3000;
constexpr uint32_t kIgnoredLast = 3007;
}

TableSpace::TableSpace(ProgramMemory& program, std::atomic<const char*>& displayString, Tours* tours)
    : m_program(program), m_displayString(displayString), m_tours(tours)
{
}

void TableSpace::attach(Pic17Cpu& cpu, const FirmwareInfo* info)
{
    m_cpu = &cpu;
    m_info = info;
    m_suppressed = false;
    // The CPU keeps a bare pointer to this object, so it must outlive the CPU's table reads.
    cpu.tableReader = readThunk;
    cpu.tableContext = this;
}

uint16_t TableSpace::readThunk(void* self, uint32_t address)
{
    return static_cast<TableSpace*>(self)->read(address);
}

uint16_t TableSpace::read(uint32_t address)
{
    uint16_t word = 0;
    Tours::Selection selection;
    const uint32_t recordsAddress = m_info ? m_info->a(5) : FirmwareInfo::kAbsent;
    const Tours::ReadResult tour =
        m_tours ? m_tours->read(address, recordsAddress, word, selection) : Tours::ReadResult::NotLoaded;
    // A read inside the tour space that no tour answers, and that is not reported as Outside,
    // leaves the word at 0.
    if (tour == Tours::ReadResult::Answered) {
        // Shown as a copy of our own: the tour's texts go when the next tour comes.
        if (selection.made)
            m_displayString = selection.hasText ? intern(selection.text) : nullptr;
    } else if (tour == Tours::ReadResult::Outside || address < kTourSpaceFirst || address > kTourSpaceLast) {
        word = m_program[address];
    }
    captureDisplayText(address, word);
    return word;
}

void TableSpace::captureDisplayText(uint32_t address, uint16_t word)
{
    if (!m_info || address < m_info->a(8) || address > m_info->a(9))
        return;
    // While this firmware byte is 1, the suppress and resume addresses are ignored too. A missing
    // register counts as an open gate.
    const RegisterRecord* gate = m_cpu ? m_cpu->registers.firmwareByte(m_info->a(4)) : nullptr;
    if (gate && gate->value == 1)
        return;
    // Offsets count down from the top: address 0x1F449 gives 2998 and suppresses, 0x1F448 gives
    // 2999 and resumes. For a text, the word read is its offset from 0x10000, so 0x0200 means the
    // text at 0x10200.
    const uint32_t n = kCaptureBase - address;
    if (n == kSuppressCapture)
        m_suppressed = true;
    else if (n == kResumeCapture)
        m_suppressed = false;
    else if ((n < kIgnoredFirst || n > kIgnoredLast) && !m_suppressed)
        m_displayString = intern(textAt(0x10000 + word));
}

std::string TableSpace::textAt(uint32_t firstWord) const
{
    std::string text;
    for (uint32_t address = firstWord; address < ProgramMemory::kWords; ++address) {
        const uint16_t pair = m_program[address];
        const char low = static_cast<char>(pair & 0xFF);
        const char high = static_cast<char>(pair >> 8);
        if (low == '\0')
            break;
        text += low;
        if (high == '\0')
            break;
        text += high;
    }
    return text;
}

const char* TableSpace::intern(std::string text)
{
    // Set elements do not move when the table grows, so earlier pointers stay valid, and an equal
    // text yields the same pointer again.
    return m_texts.insert(std::move(text)).first->c_str();
}
