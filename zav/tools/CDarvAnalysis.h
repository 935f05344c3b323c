#pragma once
// The drift-alignment (DARV) image analysis. In the run's four gathering states the picture box hands
// every live-view frame here; 11 frames are kept, and the 12th starts the analysis: the brightest
// point of the batch's average is the star's position (P1 to P4). From P1, P2 and P3 it takes the
// angle between the two legs of the V-shaped trail and the slope of the line that halves it; the
// picture box draws the legs, that line through P2 and P3, and the target circle from these values.
//
// The run's state lives here, as the view's steps and this analysis both advance it:
//   -1 idle; 1, 7, 12, 17 gathering; 2, 8, 13, 18 analysing; 3, 9, 14, 19 position fixed; the rest
//   belong to the view's run (CDarvRun).
// Each batch's first frame is saved as Darv1.bmp .. Darv4.bmp in the current folder.
// A frame of another size than the batch's first is dropped, so the scan never reads past a frame.
#include "CBitmapEx.h"
#include "CDarvAnalysisHost.h"

#include <array>
#include <memory>

class CDarvAnalysis {
public:
    static constexpr int kBatch = 11;
    static constexpr int kIdle = -1;
    struct Point {
        int x = 0;
        int y = 0;
    };

    // `driftSec` is the drift setting, truncated to whole seconds.
    CDarvAnalysis(CDarvAnalysisHost& host, float driftSec);
    CDarvAnalysis(const CDarvAnalysis&) = delete;
    CDarvAnalysis& operator=(const CDarvAnalysis&) = delete;

    // A live-view frame the picture box has drawn.
    void OnFrame(const CBitmapEx& frame);
    void FreeFrames();
    // P1..P3 give the half angle and the bisector slope; a vertical leg moves P1 or P3 one pixel left.
    void ComputeAngle();

    // The line through P2 and the line through P3, both parallel to the bisector.
    double FirstLineY(double x) const { return (x - m_P2.x) * m_BisectorSlope + m_P2.y; }
    double SecondLineY(double x) const { return (x - m_P3.x) * m_BisectorSlope + m_P3.y; }
    // The point on the second line as far from P3 as P4 is, on P4's side.
    double LineEndX() const;

    int FrameCount() const { return m_FrameCount; }

    int m_State = kIdle;
    int m_DriftSec;
    Point m_P1, m_P2, m_P3, m_P4;
    double m_HalfAngle = 0.0;
    double m_BisectorSlope = 0.0;

private:
    void AddFrame(const CBitmapEx& frame);
    void FindTrailPoints();
    Point BrightestPoint(const CBitmapEx& work) const;
    void FixPoint(Point& point, int number, const Point& found, CBitmapEx& work);
    void LogPoint(int number, const Point& point);

    CDarvAnalysisHost& m_Host;
    std::array<std::unique_ptr<CBitmapEx>, kBatch> m_Frames;
    int m_FrameCount = 0;
};
