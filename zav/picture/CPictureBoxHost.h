#pragma once
// What the picture box needs of the view around it. The view implements it; tests use a fake. Called
// on the user-interface thread only (the camera thread reaches the box through its own messages).
#include "CRect.h"
#include "CString.h"

#include <windows.h>

class CBitmapEx;
class CDC;

// The drift-alignment analysis's result in frame co-ordinates (before the box's overlay scale): the
// turn point, the end of the first fitted line, the marked point on the second fitted line, the trail's
// start and the second end point.
struct DarvResultLines {
    double turnX = 0, turnY = 0;
    double firstEndX = 0, firstEndY = 0;
    double markX = 0, markY = 0;
    double startX = 0, startY = 0;
    double secondEndX = 0, secondEndY = 0;
};

class CPictureBoxHost {
public:
    // The view's live-view flag and whether the camera is a DSLR (camera type 0): mouse repaints are
    // skipped while DSLR live view draws every frame anyway.
    virtual bool LiveViewOn() = 0;
    virtual bool DslrCamera() = 0;
    // The LVStackCount setting (frames in one live-view stack).
    virtual int LvStackCount() = 0;
    // The collimation overlay's outer diameter, circle count and diameter step.
    virtual void Collimation(int& size, int& count, int& step) = 0;
    // The view's text font for the corner text; null for the system font.
    virtual HFONT TextFont() = 0;
    // The drift-alignment run's state: -1 none, 19 result ready (Drift alignment draws it).
    virtual int DarvState() = 0;
    // A live frame while a drift-alignment run is active (the analysis takes it).
    virtual void DarvFrame(const CBitmapEx& frame) = 0;
    // The result lines to draw while the state is 19; false when there are none.
    virtual bool DarvResult(DarvResultLines& lines) = 0;
    // The path of "DARVRes.bmp" once, when the result picture is still to be saved (the host marks it
    // saved); false otherwise.
    virtual bool TakeDarvResultPath(CString& path) = 0;
    // Whether the Bahtinov aid window is open (it hides the zoom box and the centre square).
    virtual bool BahtinovOpen() = 0;
    // The open tool windows' share of a drawn picture. Each is fed at its own point of the drawing
    // order, so that what a window copies holds the overlays drawn before it (the magnifier and the
    // status strip show the framing cross and the collimation circles). `target` is the picture's
    // rectangle in the box; a window that is not open ignores its feed.
    enum class ToolFeed { BahtinovAid, FocusAid, StatusBackdrop, Magnifier };
    virtual void FeedToolWindow(ToolFeed feed, CDC& dc, const CRect& target) = 0;
    // A FITS file picked in the image browser: the CCD side reads and shows it; false when it cannot.
    virtual bool ShowFitsFile(const CString& path) = 0;
    // The camera SDK started (by the view, once) so that a browsed RAW file can be decoded; false when
    // it cannot be.
    virtual bool EnsureCameraSdk() = 0;

protected:
    ~CPictureBoxHost() = default;
};
