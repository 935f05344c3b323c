// The main view's side of the Bahtinov aid: making its tool window, what the aid asks of the view
// (CBahtinovAidHost), and what the view tells an open aid.
#include "CFullScreenView.h"

#include "CBahtinovAid.h"
#include "CFullScreenApp.h"
#include "CToolsDialog.h"
#include "CameraModelTable.h"
#include "ZavMessages.h"

// Sized before its controls are built (they are placed from the client size); the toggle then places,
// shows and fades it like every tool window.
std::unique_ptr<CDialogSK> CFullScreenView::MakeBahtinovAid()
{
    auto aid = std::make_unique<CBahtinovAid>(static_cast<CBahtinovAidHost&>(*this));
    if (!aid->Open(this))
        return nullptr;
    aid->SetWindowPos(static_cast<HWND>(nullptr), 0, 0, CBahtinovAid::kWidth, CBahtinovAid::kHeight,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    aid->CreateControls();
    aid->m_LiveView = m_LiveViewOn;
    return aid;
}

void CFullScreenView::CloseBahtinovAidLater()
{
    PostMessage(WM_ZAV_TOOL_WINDOW_CLOSE, CMainScreenGeometry::kBahtinovAid, 0);
}

CBahtinovAid* CFullScreenView::BahtinovAid() const
{
    return static_cast<CBahtinovAid*>(m_ToolWindows[CMainScreenGeometry::kBahtinovAid].get());
}

// The connected body's row, else the row chosen in the tools tab's camera list.
double CFullScreenView::CameraPixelSize()
{
    int row = m_CameraModelIndex;
    if (row < 0 && m_pToolsDialog && m_FovCameraRow >= 0) {
        if (CDropList* list = m_pToolsDialog->m_CameraDrop.GetList(); list && m_FovCameraRow < list->GetCount())
            row = static_cast<int>(static_cast<INT_PTR>(list->GetItemData(m_FovCameraRow)));
    }
    return row >= 0 && row < kCameraModelCount ? CameraModelTable[row].pixelSizeUm : 0;
}

// The picture box calls this after every frame it has drawn (live view, a shown image, a CCD frame),
// with its own device context.
void CFullScreenView::FeedBahtinovAid(HDC pictureDC)
{
    if (CBahtinovAid* aid = BahtinovAid())
        aid->OnFrame(pictureDC);
}

void CFullScreenView::BahtinovCameraChanged()
{
    if (CBahtinovAid* aid = BahtinovAid())
        aid->UpdatePixelSize();
}
