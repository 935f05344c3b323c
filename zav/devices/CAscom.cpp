/*
 * Builds and runs the panel that operates a mount, a focuser and a filter wheel. One table
 * describes the controls; CreateControls turns its rows into buttons, frames and edits and
 * registers them in the host's layout table. Clicks arrive by command id and go to the three
 * device controls, while press-and-hold keys are caught earlier, in PreTranslateMessage. A timer
 * reads the devices back into the labels. Connection handlers enable or disable buttons by slot
 * number, and collapsing a section rewires layout slots, so slot numbers are the key shared by all
 * parts.
 */
#include "CAscom.h"

#include "CDriverCall.h"
#include "CLayoutTable.h"
#include "CProfileSelector.h"
#include "CSkinHandlers.h"
#include "CSkinToolTip.h"
#include "CUiHost.h"
#include "ZavMessages.h"

#include <mmsystem.h>

namespace {

// Width codes of the slot table besides a plain a*g + b.
constexpr int kFitted = -1;   // a frame sized to its caption
// Handled after the plain size formula, which would otherwise leave the code itself, -2, as the
// width.
constexpr int kSection = -2;  // a section frame: the panel's width less its gaps
constexpr int kPlaced = 0;    // an edit sized by its placement
// The size of another slot: kSizeOf - slot.
constexpr int kSizeOf = -1000;

// The stop buttons, slots 113, 142 and 152, pair this byte with font 5, so the caption and the
// font number have to change together.
constexpr const char* kStopGlyph = "\xBE";

// The kind decides what AddControl creates. A disabled button is created with WS_DISABLED and
// waits for EnableTelescopeControls; a check button also starts disabled and waits for a wheel
// connection.
enum Kind : char {
    kButton = 'B',
    kDisabledButton = 'D',
    kCheckButton = 'K',
    kLabel = 'F',
    kSectionFrame = 'S',
    kCaptionBar = 'C',
    kEdit = 'E',
};

// Section frame, caption bar and toggle of the three collapsible sections.
constexpr int kAutoStarFrame = 116, kFocuserFrame = 143, kWheelFrame = 158;

const int kDirectionSlots[] = {111, 115, 112, 114};  // N, S, W, E: the order of the mount's targets
// The position in this array is the key number handed to CMountControl::Press, so the order
// matters: slot 136 is key 2.
const int kMeadeSlots[CMountControl::kMeadeFocuserKeys] = {134, 135, 136, 137, 138, 139, 140, 141};
const int kKeypadSlots[] = {119, 120, 121, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 122, 123};

struct KeypadKey {
    UINT id;
    const char* command;
};
// The digit keys send the ASCII code of their digit: the button "7" has id 33020 and sends :EK55#.
// Enter, id 33011, is not listed because its action also depends on Shift and Ctrl.
const KeypadKey kKeypadKeys[] = {
    {33012, ":EK9#"},  {33013, ":EK71#"}, {33014, ":EK49#"}, {33015, ":EK50#"}, {33016, ":EK51#"},
    {33017, ":EK52#"}, {33018, ":EK53#"}, {33019, ":EK54#"}, {33020, ":EK55#"}, {33021, ":EK56#"},
    {33022, ":EK57#"}, {33023, ":EK48#"}, {33024, ":EK85#"}, {33025, ":EK68#"},
};

bool KeyHeld(int key)
{
    // The high bit means the key is down; the low bit is only the toggle state. A result of 0x0001
    // therefore counts as not held.
    return (GetKeyState(key) & 0x8000) != 0;
}

}  // namespace

// One row of the table. The parent, left, right and upper fields are slot numbers, with -1 for
// none. Frames and labels have id 0, since they send no commands.
struct CAscom::SlotSpec {
    int slot;
    Kind kind;
    const char* caption;
    UINT id;
    // The two factors of g let a control grow with the font scale; a factor of 0 keeps it at a
    // fixed size.
    int widthG, width, heightG, height;
    int font;  // -1: the button's own
    int parent, hMode, vMode, left, right, upper;
    // These become the slot's m_MarginX and m_MarginY. They may be negative: the section toggles
    // use -12 vertically.
    int hGap, vGap;
    // This is an index for the host's ToolTipText, not a control slot, and rows may share one: the
    // adjust-focuser label and its check button both use 150.
    int tip;  // the tooltip text's slot, -1 for none
};

namespace {

// The panel's controls in creation order (parents and neighbours come first). Sizes are
// widthG * g + width by heightG * g + height.
using S = CAscom::SlotSpec;
// With g = 1, row 93 is 50 * 1 + 150 = 200 wide and 5 * 1 + 40 = 45 high. A row that borrows a
// size must come after its source, because the source's rectangle is read while the row is being
// created: row 105 stores -1000 - 103 = -1103 and reads slot 103.
const S kSlots[] = {
    {93, kButton, "Connect Scope", 33001, 50, 150, 5, 40, -1, 92, 0, 0, -1, -1, -1, 3, 3, 94},
    {94, kButton, "", 10009, 45, 100, 5, 40, -1, 92, 2, 0, -1, -1, -1, 3, 3, 13},
    {95, kLabel, "RA  : ", 0, 0, kFitted, 0, 0, 12, 92, 0, 0, -1, -1, 94, 3, 6, 95},
    {96, kLabel, "-00:00:00", 0, 0, kFitted, 0, 0, 17, 92, 0, 0, 95, -1, 94, 3, 6, 95},
    {101, kLabel, "Az  : ", 0, 0, kFitted, 0, 0, 12, 92, 0, 0, 96, -1, 94, 15, 6, -1},
    {102, kLabel, "-000:00:00", 0, 0, kFitted, 0, 0, 17, 92, 0, 0, 101, -1, 94, 3, 6, -1},
    {97, kLabel, "Dec: ", 0, 0, kFitted, 0, 0, 12, 92, 0, 0, -1, -1, 95, 3, 6, 96},
    {98, kLabel, "-00:00:00", 0, 0, kFitted, 0, 0, 17, 92, 0, 0, 97, -1, 95, 3, 6, 96},
    {99, kLabel, "Alt : ", 0, 0, kFitted, 0, 0, 12, 92, 0, 0, 98, -1, 95, 15, 6, -1},
    {100, kLabel, "-000:00:00", 0, 0, kFitted, 0, 0, 17, 92, 0, 0, 101, -1, 101, 3, 6, -1},
    {103, kLabel, "GoTo RA  : ", 0, 0, kFitted, 0, 0, 12, 92, 0, 0, 96, -1, 100, 15, 6, -1},
    {104, kEdit, "", 33002, 0, kPlaced, 0, 0, 12, 92, 5, 0, 103, -1, -1, 3, 6, 97},
    {105, kLabel, "GoTo Dec:", 0, 0, kSizeOf - 103, 0, kSizeOf - 103, 12, 92, 0, 0, 98, -1, 103, 15, 6, -1},
    {106, kEdit, "", 33003, 0, kSizeOf - 104, 0, kSizeOf - 104, 12, 92, 0, 0, 105, -1, 104, 3, 6, 98},
    {107, kButton, "GoTo", 33004, 0, 100, 0, 30, -1, 92, 2, 0, -1, -1, 106, 3, 6, 99},
    {108, kButton, "Objects", 33400, 0, 100, 0, 30, -1, 92, 2, 0, -1, -1, 107, 3, 0, 206},
    {109, kButton, "Sync", 33401, 0, 100, 0, 30, -1, 92, 2, 0, -1, -1, 108, 3, 0, 205},
    {110, kButton, "m '", 33010, 5, 40, 5, 35, -1, 92, 0, 0, -1, -1, 97, 3, 12, 100},
    {111, kButton, "N", 33005, 0, 40, 0, 40, -1, 92, 0, 0, -1, -1, 97, 51, 18, 101},
    {113, kButton, kStopGlyph, 33006, 0, 40, 0, 40, 5, 92, 0, 0, -1, -1, 111, 51, 3, 105},
    {114, kButton, "E", 33008, 0, 40, 0, 40, -1, 92, 0, 0, 113, -1, 111, 3, 3, 103},
    {112, kButton, "W", 33007, 0, 40, 0, 40, -1, 92, 0, 0, -1, 113, 111, 8, 3, 104},
    {115, kButton, "S", 33009, 0, 40, 0, 40, -1, 92, 0, 0, -1, -1, 113, 51, 3, 102},
    {116, kSectionFrame, "AutoStar", 0, 0, kSection, 0, 117, 0, -1, 0, 0, -1, -1, 115, 3, 12, -1},
    {117, kCaptionBar, "AutoStar", 0, 0, kSection, 0, 10, 0, -1, 0, 0, -1, -1, 115, 3, 12, -1},
    {118, kButton, "-", 33039, 0, 22, 0, 22, 19, 116, 2, 0, -1, -1, -1, 0, -12, -1},
    {119, kDisabledButton, "Enter", 33011, 0, 93, 0, 30, -1, 116, 0, 0, -1, -1, -1, 3, 10, 135},
    {120, kDisabledButton, "Mode", 33012, 0, 93, 0, 30, -1, 116, 0, 0, 119, -1, -1, 3, 10, -1},
    {121, kDisabledButton, "GoTo", 33013, 0, 93, 0, 30, -1, 116, 0, 0, 120, -1, -1, 3, 10, -1},
    {124, kDisabledButton, "1", 33014, 0, 34, 0, 34, -1, 116, 0, 0, -1, -1, 120, 3, 3, -1},
    {125, kDisabledButton, "2", 33015, 0, 34, 0, 34, -1, 116, 0, 0, 124, -1, 120, 3, 3, -1},
    {126, kDisabledButton, "3", 33016, 0, 34, 0, 34, -1, 116, 0, 0, 125, -1, 120, 3, 3, -1},
    {127, kDisabledButton, "4", 33017, 0, 34, 0, 34, -1, 116, 0, 0, 126, -1, 120, 3, 3, -1},
    {128, kDisabledButton, "5", 33018, 0, 34, 0, 34, -1, 116, 0, 0, 127, -1, 120, 3, 3, -1},
    {129, kDisabledButton, "6", 33019, 0, 34, 0, 34, -1, 116, 0, 0, -1, -1, 124, 3, 3, -1},
    {130, kDisabledButton, "7", 33020, 0, 34, 0, 34, -1, 116, 0, 0, 129, -1, 124, 3, 3, -1},
    {131, kDisabledButton, "8", 33021, 0, 34, 0, 34, -1, 116, 0, 0, 130, -1, 124, 3, 3, -1},
    {132, kDisabledButton, "9", 33022, 0, 34, 0, 34, -1, 116, 0, 0, 131, -1, 124, 3, 3, -1},
    {133, kDisabledButton, "0", 33023, 0, 34, 0, 34, -1, 116, 0, 0, 132, -1, 124, 3, 3, -1},
    {134, kDisabledButton, "<< 4", 33060, 0, 51, 0, 34, -1, 116, 0, 0, -1, -1, 133, 3, 6, -1},
    {135, kDisabledButton, "<< 3", 33061, 0, 51, 0, 34, -1, 116, 0, 0, 134, -1, 133, 3, 6, -1},
    {136, kDisabledButton, "<< 2", 33062, 0, 51, 0, 34, -1, 116, 0, 0, 135, -1, 133, 3, 6, -1},
    {137, kDisabledButton, "<", 33063, 0, 51, 0, 34, -1, 116, 0, 0, 136, -1, 133, 3, 6, -1},
    {138, kDisabledButton, ">> 4", 33064, 0, 51, 0, 34, -1, 116, 0, 0, -1, -1, 134, 3, 3, -1},
    {139, kDisabledButton, ">> 3", 33065, 0, 51, 0, 34, -1, 116, 0, 0, 138, -1, 134, 3, 3, -1},
    {140, kDisabledButton, ">> 2", 33066, 0, 51, 0, 34, -1, 116, 0, 0, 139, -1, 134, 3, 3, -1},
    {141, kDisabledButton, "> ", 33066, 0, 51, 0, 34, -1, 116, 0, 0, 140, -1, 134, 3, 3, -1},
    {142, kDisabledButton, kStopGlyph, 33067, 0, 51, 0, 34, 5, 116, 2, 0, -1, -1, 133, 4, 23, -1},
    {122, kDisabledButton, "Up", 33024, 10, 66, 0, 34, -1, 116, 2, 0, -1, -1, 121, 4, 3, -1},
    {123, kDisabledButton, "Down", 33025, 10, 66, 0, 34, -1, 116, 2, 0, -1, -1, 122, 4, 3, -1},
    {143, kSectionFrame, "Focuser", 0, 0, kSection, 0, 108, 0, -1, 0, 0, -1, -1, 116, 3, 15, -1},
    {144, kCaptionBar, "Focuser", 0, 0, kSection, 0, 10, 0, -1, 0, 0, -1, -1, 116, 3, 15, -1},
    {145, kButton, "-", 33040, 0, 22, 0, 22, 19, 143, 2, 0, -1, -1, -1, 0, -12, -1},
    {146, kButton, "Connect Focuser", 33026, 50, 170, 5, 30, -1, 143, 0, 0, -1, -1, -1, 3, 9, 122},
    {147, kButton, "Settings...", 33027, 45, 100, 5, 30, -1, 143, 2, 0, -1, -1, -1, 3, 9, 123},
    {148, kLabel, "Position : ", 0, 0, kFitted, 0, 0, 12, 143, 0, 0, -1, -1, 147, 3, 6, -1},
    {149, kLabel, "100000", 0, 0, kFitted, 0, 0, 17, 143, 0, 0, 148, -1, 147, 3, 7, -1},
    {155, kButton, "...", 33033, 0, 33, 0, 23, -1, 143, 2, 0, -1, -1, 147, 3, 3, 125},
    {156, kLabel, "Step size:", 0, 0, kFitted, 0, kSizeOf - 148, 12, 143, 0, 0, 149, -1, 147, 3, 6, -1},
    {157, kEdit, "", 33034, 0, kPlaced, 0, 0, 12, 143, 7, 0, 156, 155, -1, 9, 7, 124},
    {150, kButton, "<<", 33028, 0, 40, 0, 40, -1, 143, 0, 2, -1, -1, 149, 3, 2, 126},
    {151, kButton, "<", 33029, 0, 40, 0, 40, -1, 143, 0, 2, 150, -1, 149, 3, 2, 127},
    {154, kButton, ">>", 33030, 0, 40, 0, 40, -1, 143, 2, 2, -1, -1, 149, 3, 2, 129},
    {153, kButton, ">", 33031, 0, 40, 0, 40, -1, 143, 2, 2, -1, 154, 149, 3, 2, 128},
    {152, kButton, kStopGlyph, 33032, 0, 40, 0, 40, 5, 143, 1, 2, -1, -1, 149, 3, 2, 130},
    {158, kSectionFrame, "Filter Wheel", 0, 0, kSection, 0, 105, 0, -1, 0, 0, -1, -1, 143, 3, 15, -1},
    {159, kCaptionBar, "Filter Wheel", 0, 0, kSection, 0, 10, 0, -1, 0, 0, -1, -1, 143, 3, 15, -1},
    {160, kButton, "-", 33041, 0, 22, 0, 22, 19, 158, 2, 0, -1, -1, -1, 0, -12, -1},
    {161, kButton, "Connect Wheel", 33034, 50, 170, 5, 30, -1, 158, 0, 0, -1, -1, -1, 3, 9, 146},
    {162, kButton, "Settings...", 33035, 45, 100, 5, 30, -1, 158, 2, 0, -1, -1, -1, 3, 9, 147},
    {163, kLabel, "Position : ", 0, 0, kFitted, 0, 0, 12, 158, 0, 0, -1, -1, 162, 3, 6, -1},
    {164, kLabel, "Green Filter Name Long", 0, 0, kFitted, 0, 0, 12, 158, 5, 0, 163, -1, -1, 3, 7, -1},
    {165, kButton, "<", 33036, 0, 40, 0, 40, -1, 158, 0, 2, -1, -1, 163, 3, 2, 148},
    {166, kButton, ">", 33037, 0, 40, 0, 40, -1, 158, 0, 2, 165, -1, 164, 3, 2, 149},
    {167, kLabel, "Adjust focuser  ", 0, 0, kFitted, 0, 0, 12, 158, 2, 2, -1, -1, -1, 3, 9, 150},
    {168, kCheckButton, "", 33038, 0, 22, 0, 22, -1, 158, 2, 2, -1, 167, -1, 3, 6, 150},
    // The drift-alignment openers, a column right of the direction cross: E's row and S's row.
    {218, kButton, "DARV", CAscom::kDarvOpener, 0, 56, 0, 40, 12, 92, 0, 0, 114, -1, 111, 3, 3, 106},
    {219, kButton, "Manual", CAscom::kManualDarvOpener, 0, 56, 0, 40, 12, 92, 0, 0, 114, -1, 113, 3, 3, 118},
};

}  // namespace

// m_Brush is made from m_BackColor, so the class must declare m_BackColor before it. The wheel
// control's callback may run before there is a window; DrawLabels then only updates the captions.
CAscom::CAscom(CAscomHost& host)
    : CDialogSK(kTemplateId), m_BackColor(CUiHost::Current().Palette()[1]),
      m_TextColor(CUiHost::Current().Palette()[3]), m_Host(host), m_Mount(host), m_FocuserControl(host),
      m_WheelControl(host, m_FocuserControl, [this] { DrawLabels(); }), m_Brush(m_BackColor)
{
    // The dialog shape is built in memory, and it has to be set before CreatePanel calls Create.
    CDialogTemplate shape;
    shape.style = WS_CHILD | DS_SETFONT;
    // This style lets Tab navigation enter the panel's own controls from the parent window.
    shape.exStyle = WS_EX_CONTROLPARENT;
    // Both sizes are in dialog units, which depend on the dialog font, and not in pixels.
    shape.cx = 186;
    shape.cy = 95;
    // Not shown (no caption bar): it names the panel's window for the view's tab tests.
    shape.caption = "Telescope";
    SetTemplate(shape);
}

// The drivers hear of the end before they are released; the panel's own flags are not consulted.
CAscom::~CAscom()
{
    // The selector goes first because its callbacks hold this panel's pointer.
    m_pProfileSelector.reset();
    // Connected is read from the driver, and Disconnect is called only if it answers true. The
    // focuser and the wheel follow the same pattern, the focuser through its m_Link member.
    if (m_Mount.Telescope().m_Connected.GetBool())
        m_Mount.Telescope().Disconnect();
    if (m_FocuserControl.Focuser().m_Link.GetBool())
        m_FocuserControl.Focuser().Disconnect();
    if (m_WheelControl.Wheel().m_Connected.GetBool())
        m_WheelControl.Wheel().Disconnect();
    // The window is destroyed here, while the object is still a CAscom, so that OnDestroy runs and
    // stops the timer. In a base destructor this class's handlers could no longer be reached.
    if (m_hWnd)
        DestroyWindow();
}

// Creates only the empty window and its tooltip. The controls come from a separate call to
// CreateControls, which needs this window as the parent and for its device context.
BOOL CAscom::CreatePanel(CWnd* parent)
{
    return Create(kTemplateId, parent);
}

BOOL CAscom::OnInitDialog()
{
    CDialogSK::OnInitDialog();
    // The tooltip window must exist before CreateControls runs, because AddToolTip silently skips
    // every control while it has no window.
    m_ToolTip.Create(this);
    CSkinToolTip::SetUp(m_ToolTip, CSkinToolTip::Sizes::Plain);
    return TRUE;
}

// Returns null for a slot that is not built yet or is not a button. Callers test for that, so the
// connection handlers can run before the controls exist.
CRoundButton2* CAscom::Button(int slot)
{
    const auto found = m_Buttons.find(slot);
    return found == m_Buttons.end() ? nullptr : found->second.get();
}

CPanelFrame* CAscom::Frame(int slot)
{
    const auto found = m_Frames.find(slot);
    return found == m_Frames.end() ? nullptr : found->second.get();
}

// Builds every row, then replays the present connection states so that captions and enabled
// buttons match devices that may already be connected.
void CAscom::CreateControls()
{
    CClientDC dc(this);
    SetTimer(TIMER_SCOPE_POSITION, kPositionPeriodMs);
    for (const SlotSpec& entry : kSlots)
        AddControl(entry, dc);
    // Set before the three handlers below, since DrawLabels paints nothing until this flag is
    // true.
    m_ControlsBuilt = true;
    // The quiet flag suppresses the disconnect sounds and the host's focuser notification, because
    // nothing has actually changed at this point.
    OnTelescopeConnection(m_Mount.m_bScopeConnected, true);
    OnFocuserConnection(m_FocuserControl.m_bFocuserConnected, true);
    OnWheelConnection(m_WheelControl.m_bWheelConnected, true);
}

// Turns one row into a control: first its anchors and gaps, then its size, then the object of the
// right kind, and last its tooltip, which needs the finished control.
void CAscom::AddControl(const SlotSpec& entry, CDC& dc)
{
    CLayoutTable& layout = m_Host.Layout();
    CLayoutSlot& slot = layout.Slot(entry.slot);
    const int g = CUiHost::Current().FontScaleMode();
    layout.SetAnchors(entry.slot, entry.parent, entry.hMode, entry.vMode, entry.left, entry.right, entry.upper, -1);
    slot.m_MarginX = entry.hGap;
    slot.m_MarginY = entry.vGap;
    // A borrowed size yields 0 here and is filled in just below. The threshold works because the
    // other width codes, -1 and -2, are far above -1000.
    auto size = [&](int factor, int value) {
        return value <= kSizeOf ? 0 : factor * g + value;
    };
    int width = size(entry.widthG, entry.width);
    int height = size(entry.heightG, entry.height);
    // Subtracting the code from kSizeOf gives the slot back: -1000 - (-1103) = 103.
    if (entry.width <= kSizeOf)
        width = layout.Slot(kSizeOf - entry.width).RectWidth();
    if (entry.height <= kSizeOf)
        height = layout.Slot(kSizeOf - entry.height).RectHeight();
    // A panel 300 wide with a horizontal margin of 5 gives a section 300 - 10 - 2 = 288 wide.
    if (entry.width == kSection) {
        const CLayoutSlot& panel = layout.Slot(kPanelSlot);
        width = panel.RectWidth() - 2 * panel.m_MarginX - 2;
        // The Meade focuser adds two more rows of keys to the AutoStar section, so its frame grows
        // from 117 to 194.
        if (entry.slot == kAutoStarFrame && m_Host.Settings().m_MeadeFocuser)
            height = 194;
    }
    switch (entry.kind) {
    case kButton:
    case kDisabledButton:
    case kCheckButton: {
        // The map owns the button, while the layout and the tooltip are given plain pointers to
        // it. The entry must therefore stay in place as long as they use it.
        auto& button = m_Buttons[entry.slot];
        button = std::make_unique<CRoundButton2>();
        const DWORD style = WS_VISIBLE | (entry.kind == kDisabledButton ? WS_DISABLED : 0);
        // The guide button's text depends on the host's settings, so its table caption is empty
        // and is replaced here.
        const CString caption = entry.slot == 94 ? GuideCaption() : CString(entry.caption);
        CRoundButtonLook* look = entry.kind == kCheckButton ? &m_Host.SharedButtonLook(2) : &m_ButtonLook;
        layout.AddRoundButton(entry.slot, button.get(), caption, entry.id, style, this, look, entry.font, width, height);
        // The check mark starts off and the button disabled; OnWheelConnection sets both from the
        // connection and the saved setting.
        if (entry.kind == kCheckButton) {
            button->m_VToggle = true;
            button->SetCheckGlyphV(false);
            button->EnableWindow(FALSE);
        }
        // Only the first running instance may use the guide button.
        if (entry.slot == 94 && m_Host.Instance() > 1)
            button->EnableWindow(FALSE);
        break;
    }
    case kLabel:
    case kSectionFrame:
    case kCaptionBar: {
        auto& frame = m_Frames[entry.slot];
        frame = std::make_unique<CPanelFrame>();
        // A fitted label passes no width and is measured from its caption with the device context.
        // Label 105 borrows its size from 103 instead, and so takes the branch below with an
        // explicit width and height.
        if (entry.kind == kLabel && entry.width == kFitted)
            layout.AddFrame(entry.slot, frame.get(), entry.caption, 0, entry.font, true, &dc, 0, height, 1);
        else
            layout.AddFrame(entry.slot, frame.get(), entry.caption, entry.kind == kLabel ? 0 : 1, entry.font, false, &dc,
                            width, height, entry.kind == kCaptionBar ? 0 : 1);
        break;
    }
    case kEdit: {
        CMyEdit& edit = EditOf(entry.slot);
        // Right ascension and declination texts, the step digits.
        const int kind = entry.slot == 104 ? 9 : entry.slot == 106 ? 10 : 2;
        layout.AddEdit(entry.slot, &edit, entry.id, WS_VISIBLE | WS_TABSTOP, this, kind, entry.font, width, height);
        // The limit applies to what the user types or pastes, so the step has at most six
        // characters, such as 999999. SetWindowText is not bound by it.
        edit.SendMessage(EM_LIMITTEXT, entry.slot == 157 ? 6 : 50);
        if (entry.slot == 157)
            edit.SetWindowText(m_Host.Settings().m_FocuserStep);
        break;
    }
    }
    AddToolTip(entry);
}

// Buttons and edits are registered as windows. A frame is painted on the panel itself, so its
// tooltip is tied to a rectangle of the panel, which is why AddControl calls this only after the
// frame has been added to the layout.
void CAscom::AddToolTip(const SlotSpec& entry)
{
    if (entry.tip < 0 || !m_ToolTip.m_hWnd)
        return;
    const CString text = m_Host.ToolTipText(entry.tip);
    if (CRoundButton2* button = Button(entry.slot)) {
        m_ToolTip.AddTool(button, text);
    } else if (CPanelFrame* frame = Frame(entry.slot)) {
        const CRect rect(frame->m_Left, frame->m_Top, frame->m_Right, frame->m_Bottom);
        m_ToolTip.AddTool(this, text, &rect);
    } else {
        m_ToolTip.AddTool(&EditOf(entry.slot), text);
    }
}

// Any slot other than 104 and 106 yields the step edit, so callers must pass only the three edit
// slots.
CMyEdit& CAscom::EditOf(int slot)
{
    return slot == 104 ? m_EditGoToRA : slot == 106 ? m_EditGoToDec : m_EditFocuserStep;
}

// Cancel is shown only when the guide program is 1, while dither is shown for every program. With
// program 1 and both options on, the text is "Guide [D+C]"; with another program and both on, it
// is "Guide [D]".
CString CAscom::GuideCaption()
{
    if (m_Host.Instance() > 1)
        return "Guide";
    const bool phd = m_Host.GuideProgram() == 1;
    const bool cancel = m_Host.AutoCancel() != 0;
    const bool dither = m_Host.AutoDither() != 0;
    if (phd && cancel && dither)
        return "Guide [D+C]";
    if (phd && cancel)
        return "Guide [C]";
    if (dither)
        return "Guide [D]";
    return "Guide";
}

// Slots without a button are skipped, so a caller may name controls that have not been created.
void CAscom::EnableSlots(std::initializer_list<int> slots, bool enable)
{
    for (int slot : slots)
        if (CRoundButton2* button = Button(slot))
            button->EnableWindow(enable);
}

// One connected device is enough for the marked caption. After a disconnect it is removed only
// when none of the three remains connected: dropping the wheel while the mount is connected
// changes nothing.
void CAscom::UpdateTabCaption(bool connected)
{
    if (connected)
        m_Host.SetTelescopeTabCaption("Telescope #");
    else if (!IsScopeConnected() && !IsFocuserConnected() && !IsWheelConnected())
        m_Host.SetTelescopeTabCaption("Telescope");
}

// The quiet flag silences only the disconnect sound; a connection is still heard. The connect
// sound carries SND_NOSTOP and so gives way to a sound already playing, while the disconnect sound
// may cut one off.
void CAscom::PlayConnectionSound(bool connected, bool quiet)
{
    if (!m_Host.SoundsOn())
        return;
    if (connected)
        CUiHost::Current().PlayAppSound("ZAV_Connect.wav", nullptr, SND_FILENAME | SND_NOWAIT | SND_NOSTOP | SND_ASYNC);
    else if (!quiet)
        CUiHost::Current().PlayAppSound("ZAV_Disconnect.wav", nullptr, SND_FILENAME | SND_NOWAIT | SND_ASYNC);
}

// Brings the mount's buttons in line with the connection. The stop button starts disabled in both
// cases, because only a slew enables it.
void CAscom::OnTelescopeConnection(bool connected, bool quiet)
{
    EnableSlots({111, 115, 114, 112, 107, 109}, connected);
    EnableSlots({113}, false);
    UpdateTabCaption(connected);
    // The rate button is for mounts that are not driven as LX200; the keypad further down is for
    // those that are.
    EnableSlots({110}, !m_Mount.m_bLX200 && connected);
    if (CRoundButton2* button = Button(93))
        button->SetWindowText(connected ? "Disconnect Scope" : "Connect Scope");
    if (!connected) {
        PlayConnectionSound(false, quiet);
        // The old coordinates are cleared before the labels are redrawn, so a disconnected mount
        // shows no stale position.
        for (std::string& text : m_Mount.m_PositionTexts)
            text.clear();
        ShowPositionTexts();
        m_Mount.m_bSlewing = false;
        EnableTelescopeControls(false);
    } else {
        PlayConnectionSound(true, quiet);
        if (m_Mount.m_bLX200)
            EnableTelescopeControls(true);
    }
}

// The Meade keys and their stop button are touched only when the setting is on; otherwise they
// keep their state, which is disabled from creation.
void CAscom::EnableTelescopeControls(bool enable)
{
    for (int slot : kKeypadSlots)
        EnableSlots({slot}, enable);
    if (m_Host.Settings().m_MeadeFocuser) {
        for (int slot : kMeadeSlots)
            EnableSlots({slot}, enable);
        EnableSlots({142}, enable);
    }
}

// Also runs when nothing was connected, for example after a failed attempt, and then restores the
// disconnected captions and buttons.
void CAscom::OnFocuserConnection(bool connected, bool quiet)
{
    EnableSlots({147, 150, 151, 154, 153, 152}, connected);
    if (CRoundButton2* button = Button(146))
        button->SetWindowText(connected ? "Disconnect Focuser" : "Connect Focuser");
    UpdateTabCaption(connected);
    PlayConnectionSound(connected, quiet);
    m_FocuserControl.ProbeConnection();
    if (!quiet)
        m_Host.OnFocuserConnection(m_FocuserControl.m_bFocuserHasTemperature);
    DrawLabels();
}

// The adjust-focuser switch follows the wheel: it shows the setting while a wheel is connected.
void CAscom::OnWheelConnection(bool connected, bool quiet)
{
    EnableSlots({162, 165, 166, 168}, connected);
    if (CRoundButton2* button = Button(161))
        button->SetWindowText(connected ? "Disconnect Wheel" : "Connect Wheel");
    // The glyph shows the setting only while a wheel is connected. Without one it is cleared, but
    // the saved setting is left alone.
    if (CRoundButton2* check = Button(168))
        check->SetCheckGlyphV(connected && m_Host.Settings().m_WheelAdjustFocuser);
    UpdateTabCaption(connected);
    PlayConnectionSound(connected, quiet);
    // The lists are read or cleared before DrawLabels, which shows the wheel's position text.
    if (connected)
        m_WheelControl.ReadLists();
    else
        m_WheelControl.ClearLists();
    DrawLabels();
}

// Called on every position reading, but goes on only when TakeSlewingState accepts the new state,
// so the buttons are not switched again on each timer tick. During a slew the stop button is the
// one enabled and the motion buttons are locked.
void CAscom::SetSlewingState(bool slewing)
{
    if (!m_Mount.TakeSlewingState(slewing))
        return;
    EnableSlots({111, 115, 114, 112, 107, 109}, !slewing);
    EnableSlots({113}, slewing);
    EnableSlots({110}, !(slewing && m_Mount.m_bLX200));
}

// Locks or frees the mount's buttons without changing the slewing state. Unlike SetSlewingState it
// also covers the connect button, so the mount cannot be disconnected from the panel while locked.
void CAscom::EnableMountControls(bool enable)
{
    EnableSlots({111, 115, 114, 112, 107, 109}, enable);
    EnableSlots({113}, !enable);
    EnableSlots({110}, enable && !m_Mount.m_bLX200);
    EnableSlots({93}, enable);
}

// With the adjust setting off the answer is false at once, and the focuser is not asked.
bool CAscom::IsFocuserMoving()
{
    return m_Host.Settings().m_WheelAdjustFocuser && m_FocuserControl.IsAbsoluteMoving();
}

void CAscom::OnConnectScope()
{
    // A click handled while a driver call is still running is dropped, so that a second connect or
    // disconnect cannot start inside the first.
    if (CDriverCall::UnderWay())
        return;
    // The flag chooses the action and is read again afterwards, so the buttons follow the real
    // outcome: a failed connect leaves the panel in its disconnected state. Holding Shift passes
    // an empty name in place of the saved driver.
    if (m_Mount.m_bScopeConnected)
        m_Mount.Disconnect();
    else
        m_Mount.Connect(KeyHeld(VK_SHIFT) ? std::string() : std::string(m_Host.Settings().m_Scope.GetString()));
    OnTelescopeConnection(m_Mount.m_bScopeConnected, false);
    m_Host.ActivateMainWindow();
}

void CAscom::OnConnectFocuser()
{
    if (CDriverCall::UnderWay())
        return;
    if (m_FocuserControl.m_bFocuserConnected)
        m_FocuserControl.Disconnect();
    else
        m_FocuserControl.Connect(KeyHeld(VK_SHIFT) ? std::string()
                                                   : std::string(m_Host.Settings().m_Focuser.GetString()));
    OnFocuserConnection(m_FocuserControl.m_bFocuserConnected, false);
    m_Host.ActivateMainWindow();
}

void CAscom::OnConnectWheel()
{
    if (CDriverCall::UnderWay())
        return;
    m_WheelControl.ToggleConnection(KeyHeld(VK_SHIFT));
    OnWheelConnection(m_WheelControl.m_bWheelConnected, false);
    m_Host.ActivateMainWindow();
    // Focus returns to the panel after the main window was activated, provided the panel's window
    // still exists.
    if (m_hWnd)
        SetFocus();
}

void CAscom::OnFocuserSettings()
{
    if (!CDriverCall::UnderWay())
        m_FocuserControl.Setup();
}

void CAscom::OnWheelSettings()
{
    if (!CDriverCall::UnderWay())
        m_WheelControl.Setup();
}

void CAscom::ShowPositionTexts()
{
    // The texts are ordered right ascension, declination, altitude, azimuth, so the last two slots
    // are not in the order in which the table creates them.
    const int slots[CMountControl::kPositionTextCount] = {96, 98, 100, 102};
    for (int i = 0; i < CMountControl::kPositionTextCount; ++i)
        if (CPanelFrame* frame = Frame(slots[i]))
            frame->m_Caption = m_Mount.m_PositionTexts[i];
    DrawLabels();
}

// The captions are copied even when there is no window, so a later OnPaint shows the current
// texts. Otherwise only the changing labels are repainted, directly and without waiting for a
// paint message.
void CAscom::DrawLabels()
{
    if (CPanelFrame* frame = Frame(149))
        frame->m_Caption = m_FocuserControl.m_PositionText;
    if (CPanelFrame* frame = Frame(164))
        frame->m_Caption = m_WheelControl.m_PositionText;
    if (!m_hWnd || !m_ControlsBuilt)
        return;
    CClientDC dc(this);
    PaintFrames(dc, {96, 98, 100, 102, 149, 164});
}

void CAscom::PaintFrames(CDC& dc, std::initializer_list<int> slots)
{
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(m_BackColor);
    dc.SetTextColor(m_TextColor);
    HGDIOBJ old = m_Brush.m_hObject ? dc.SelectObject(&m_Brush) : nullptr;
    for (int slot : slots)
        if (CPanelFrame* frame = Frame(slot))
            frame->Paint(&dc, nullptr);
    // The previous brush is put back because a GDI object must not stay selected when the device
    // context is released or the brush is deleted.
    if (old)
        dc.SelectObject(old);
}

void CAscom::OnPaint()
{
    CPaintDC dc(this);
    PaintFrames(dc, {96, 98, 95, 97, 102, 100, 101, 99, 103, 105, 117, 116, 144, 143, 148, 149, 156, 159, 158, 163,
                     164, 167});
}

// Maps a window to what a mouse press on it means for the mount. The key number is -1 except for a
// Meade key: slot 138 gives MeadeFocuser with key 4. A null window matches nothing.
CMountControl::Target CAscom::TargetOf(HWND window, int& meadeKey)
{
    meadeKey = -1;
    const CMountControl::Target directions[] = {CMountControl::Target::North, CMountControl::Target::South,
                                                CMountControl::Target::West, CMountControl::Target::East};
    for (int i = 0; i < 4; ++i)
        if (window && window == CWnd::SafeHwnd(Button(kDirectionSlots[i])))
            return directions[i];
    for (int i = 0; i < CMountControl::kMeadeFocuserKeys; ++i)
        if (window && window == CWnd::SafeHwnd(Button(kMeadeSlots[i]))) {
            meadeKey = i;
            return CMountControl::Target::MeadeFocuser;
        }
    return CMountControl::Target::Other;
}

// Motion keys must start on press and stop on release, but a button's command arrives only after
// the click is complete. The direction and Meade movement keys are therefore handled here and have
// no case in OnCommandId.
BOOL CAscom::PreTranslateMessage(MSG* msg)
{
    int meadeKey = -1;
    if (msg->message == WM_LBUTTONDOWN) {
        const CMountControl::Target target = TargetOf(msg->hwnd, meadeKey);
        m_Mount.Press(target, meadeKey);
        // A click on the panel's own background ends here, after the mount has been told of a
        // press on no particular key.
        if (msg->hwnd == m_hWnd)
            return TRUE;
    } else if (msg->message == WM_LBUTTONUP) {
        m_Mount.Release(TargetOf(msg->hwnd, meadeKey));
    }
    if (CSkinToolTip::ShouldRelay() && m_ToolTip.m_hWnd)
        m_ToolTip.RelayEvent(msg);
    return CDialogSK::PreTranslateMessage(msg);
}

void CAscom::OnTimer(UINT_PTR id)
{
    // The mount is read only on this panel's timer and while connected. The texts are shown first,
    // then the slewing result of the same reading updates the buttons.
    if (id == TIMER_SCOPE_POSITION && m_Mount.m_bScopeConnected) {
        const bool slewing = m_Mount.ReadPosition();
        ShowPositionTexts();
        SetSlewingState(slewing);
    }
    if (m_FocuserControl.RefreshPosition())
        DrawLabels();
    // The wheel is asked for its position only while it is moving.
    if (m_WheelControl.m_bWheelConnected && m_WheelControl.m_bWheelMoving)
        m_WheelControl.ShowWheelPosition();
    Default();
}

void CAscom::OnDestroy()
{
    CDialogSK::OnDestroy();
    KillTimer(TIMER_SCOPE_POSITION);
}

HBRUSH CAscom::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor)
{
    if (HBRUSH brush = CSkinHandlers::OnCtlColor(dc, ctlColor))
        return brush;
    return CDialogSK::OnCtlColor(dc, control, ctlColor);
}

BOOL CAscom::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}

bool CAscom::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Both edit messages are accepted without action, because the edits' texts are read only when
    // a GoTo, sync or focuser move needs them.
    if (message == WM_ZAV_EDIT_COMMITTED || message == WM_ZAV_EDIT_UPDOWN) {
        result = 0;
        return true;
    }
    return CDialogSK::OnMessage(message, wParam, lParam, result);
}

bool CAscom::OnCommandId(UINT id)
{
    // Keypad ids are looked up first; whatever neither the table nor the switch knows goes to the
    // base class.
    for (const KeypadKey& key : kKeypadKeys)
        if (key.id == id) {
            m_Mount.KeypadKey(key.command);
            return true;
        }
    switch (id) {
    case 33001: OnConnectScope(); return true;
    case 33004: OnGoToOrSync(true); return true;
    case 33006: m_Mount.StopSlew(); return true;
    case 33010: OnToggleRate(); return true;
    case 33011: m_Mount.KeypadEnter(KeyHeld(VK_SHIFT), KeyHeld(VK_CONTROL)); return true;
    case 33067: m_Mount.MeadeFocuserStop(); return true;
    case 33400: m_Host.OnObjectBrowser(); return true;
    case 33401: OnGoToOrSync(false); return true;
    case kDarvOpener: m_Host.ToggleDarvPanel(false); return true;
    case kManualDarvOpener: m_Host.ToggleDarvPanel(true); return true;
    case 33026: OnConnectFocuser(); return true;
    case 33027: OnFocuserSettings(); return true;
    case 10009: m_Host.OnGuide(); return true;
    // The first flag is true for the left-pointing buttons, the second for the double arrows: "<<"
    // passes true, true and ">" passes false, false. The step is passed as text, exactly as it
    // stands in the edit.
    case 33028: m_FocuserControl.MoveFocuser(true, true, m_EditFocuserStep.GetWindowText().GetString()); return true;
    case 33029: m_FocuserControl.MoveFocuser(true, false, m_EditFocuserStep.GetWindowText().GetString()); return true;
    case 33031: m_FocuserControl.MoveFocuser(false, false, m_EditFocuserStep.GetWindowText().GetString()); return true;
    case 33030: m_FocuserControl.MoveFocuser(false, true, m_EditFocuserStep.GetWindowText().GetString()); return true;
    case 33032: m_FocuserControl.Halt(); return true;
    case 33033: OnFocuserProfiles(); return true;
    case 33034: OnConnectWheel(); return true;
    case 33035: OnWheelSettings(); return true;
    case 33036: m_WheelControl.StepFilter(false); return true;
    case 33037: m_WheelControl.StepFilter(true); return true;
    case 33038: OnWheelAdjustFocuser(); return true;
    case 33039: ToggleSection(m_Host.Settings().m_HideAutoStar, kAutoStarFrame, kFocuserFrame); return true;
    case 33040: ToggleSection(m_Host.Settings().m_HideFocuser, kFocuserFrame, kWheelFrame); return true;
    case 33041: ToggleSection(m_Host.Settings().m_HideWheel, kWheelFrame, -1); return true;
    default: return CDialogSK::OnCommandId(id);
    }
}

void CAscom::OnToggleRate()
{
    // A null result means there is no new rate to show, and the old caption stays.
    if (const char* caption = m_Mount.ToggleRate())
        if (CRoundButton2* button = Button(110))
            button->SetWindowText(caption);
}

void CAscom::OnGoToOrSync(bool slew)
{
    std::string ra = m_EditGoToRA.GetWindowText().GetString();
    std::string dec = m_EditGoToDec.GetWindowText().GetString();
    if (slew)
        m_Mount.GoTo(ra, dec);
    else
        m_Mount.Sync(ra, dec);
    // The strings are written back after the call, so the edits show whatever form GoTo or Sync
    // left them in.
    m_EditGoToRA.SetWindowText(ra.c_str());
    m_EditGoToDec.SetWindowText(dec.c_str());
}

void CAscom::OnWheelAdjustFocuser()
{
    // The setting is taken from the glyph the button shows, and then saved with the profile.
    if (CRoundButton2* check = Button(168))
        m_Host.Settings().m_WheelAdjustFocuser = check->m_GlyphOn ? 1 : 0;
    m_Host.SaveProfileSettings();
}

// Each collapse multiplies the frame's vertical gap by 10000 and each expansion divides it, so the
// callers keep the pairs balanced.
void CAscom::ApplySection(int frameSlot, bool hide, int nextFrameSlot)
{
    CLayoutTable& layout = m_Host.Layout();
    CLayoutSlot& frame = layout.Slot(frameSlot);
    CLayoutSlot& bar = layout.Slot(frameSlot + 1);
    CLayoutSlot& toggle = layout.Slot(frameSlot + 2);
    // The AutoStar gap of 12 becomes 120000, which moves the frame, and the controls anchored to
    // it, far below the visible panel. Expanding gives 120000 / 10000 = 12 again.
    if (hide)
        frame.m_MarginY *= 10000;
    else
        frame.m_MarginY /= 10000;
    bar.m_Visible = hide ? 1 : 0;
    if (CPanelFrame* barFrame = Frame(frameSlot + 1))
        barFrame->m_Visible = hide ? 1 : 0;
    // The toggle hangs on whichever part remains in view; left on the frame it would move away too
    // and the section could not be reopened.
    toggle.m_pParent = hide ? &bar : &frame;
    if (CRoundButton2* button = Button(frameSlot + 2))
        button->SetWindowText(hide ? "+" : "-");
    // The next section's frame and bar both follow the visible part of this one, closing the space
    // below a collapsed section. The wheel section is last and passes -1.
    if (nextFrameSlot >= 0) {
        layout.Slot(nextFrameSlot).m_pUpper = hide ? &bar : &frame;
        layout.Slot(nextFrameSlot + 1).m_pUpper = hide ? &bar : &frame;
    }
}

void CAscom::ApplyAutoStarSection()
{
    ApplySection(kAutoStarFrame, m_Host.Settings().m_HideAutoStar != 0, kFocuserFrame);
}

void CAscom::ApplyFocuserSection()
{
    ApplySection(kFocuserFrame, m_Host.Settings().m_HideFocuser != 0, kWheelFrame);
}

void CAscom::ApplyWheelSection()
{
    ApplySection(kWheelFrame, m_Host.Settings().m_HideWheel != 0, -1);
}

// The setting is a reference into the host's settings, so it must be flipped before the save. Each
// call reverses the state, which keeps the gap's multiplications and divisions paired.
void CAscom::ToggleSection(int& setting, int frameSlot, int nextFrameSlot)
{
    setting = setting == 0 ? 1 : 0;
    m_Host.SaveProfileSettings();
    ApplySection(frameSlot, setting != 0, nextFrameSlot);
    m_Host.Layout().Relayout(m_Host.Layout().m_ViewFlag != 0);
    Invalidate();
}

// Meant for freshly created controls, whose gaps still have their table values. Only hidden
// sections are applied, since expanding one that was never collapsed would divide its original gap
// by 10000.
void CAscom::ApplySectionVisibility()
{
    const CAppSettings& settings = m_Host.Settings();
    bool collapsed = false;
    if (settings.m_HideAutoStar) {
        ApplyAutoStarSection();
        collapsed = true;
    }
    if (settings.m_HideFocuser) {
        ApplyFocuserSection();
        collapsed = true;
    }
    if (settings.m_HideWheel) {
        ApplyWheelSection();
        collapsed = true;
    }
    // One relayout serves all collapsed sections, and none is done when every section is open.
    if (collapsed) {
        m_Host.Layout().Relayout(m_Host.Layout().m_ViewFlag != 0);
        Invalidate();
    }
}

void CAscom::OnFocuserProfiles()
{
    // An open selector is closed before a new one is made, so at most one exists.
    m_pProfileSelector.reset();
    auto selector = std::make_unique<CProfileSelector>(m_Host.Configuration(), [this] { m_Host.SaveConfiguration(); });
    CRect field;
    m_EditFocuserStep.GetWindowRect(&field);
    // The selector is placed in screen coordinates, 269 left of the edit's right side and 2 below
    // it: a right side of 800 and a bottom of 400 give 531 and 402. If it does not open, the local
    // pointer deletes it and the member stays null.
    if (!selector->Open(this, CProfileSelector::kFocuserMode, field.right - 269, field.bottom + 2))
        return;
    selector->m_OnChosen = [this](const CString& value, int index) { OnFocuserProfileChosen(value, index); };
    // The selector stays open after this method returns, so the member takes ownership of it.
    m_pProfileSelector = std::move(selector);
}

// Only the edit and the remembered index change here. The chosen step takes effect with the next
// focuser move, which reads the edit.
void CAscom::OnFocuserProfileChosen(const CString& step, int index)
{
    m_EditFocuserStep.SetWindowText(step);
    m_FocuserProfileIndex = index;
}
