/*
 * Gathers live-view frames in batches, finds the brightest spot of each batch's average, and
 * derives the trail's angle and bisector from the spots. Frames are kept only in the four
 * gathering states; a full batch moves the state on by two, and the host is then told to step the
 * run. The angle is computed with the third point, and the fourth serves LineEndX. Both this code
 * and the host's run depend on the exact state numbers.
 */
#include "CDarvAnalysis.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr int kLogDetail = 7;
constexpr double kDegreesPerRadian = 57.2957795131;

// The stride is compared as well, because BrightestPoint applies a single pixel index to every
// frame of the batch.
bool SameGeometry(const CBitmapEx& a, const CBitmapEx& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.GetStride() == b.GetStride() &&
           a.GetBytesPerPixel() == b.GetBytesPerPixel();
}
}  // namespace

CDarvAnalysis::CDarvAnalysis(CDarvAnalysisHost& host, float driftSec)
    : m_DriftSec(static_cast<int>(driftSec)), m_Host(host)
{
}

void CDarvAnalysis::OnFrame(const CBitmapEx& frame)
{
    if (m_State != 1 && m_State != 7 && m_State != 12 && m_State != 17)
        return;
    // The frame that arrives when the batch is full only triggers the analysis; it is not part of
    // the average.
    if (m_FrameCount < kBatch)
        AddFrame(frame);
    else
        FindTrailPoints();
}

void CDarvAnalysis::AddFrame(const CBitmapEx& frame)
{
    // A frame refused here doesn't count, so the batch just takes longer to fill.
    if (!frame.HasPixels() || (m_FrameCount > 0 && !SameGeometry(*m_Frames[0], frame)))
        return;
    if (m_FrameCount == 0 && m_State == 1) {
        char text[64];
        std::snprintf(text, sizeof text, "DARV Size - H:%d, W:%d", frame.GetHeight(), frame.GetWidth());
        m_Host.Log(text, kLogDetail);
    }
    auto copy = std::make_unique<CBitmapEx>();
    copy->CopyFrom(&frame);
    m_Frames[m_FrameCount++] = std::move(copy);
}

void CDarvAnalysis::FreeFrames()
{
    for (auto& frame : m_Frames)
        frame.reset();
    m_FrameCount = 0;
}

CDarvAnalysis::Point CDarvAnalysis::BrightestPoint(const CBitmapEx& work) const
{
    const int width = work.GetWidth();
    const int height = work.GetHeight();
    const size_t wordsPerRow = work.GetStride() / 4;
    // Three channels in each frame: 11 frames give 33. A pixel of 200, 100 and 60 in all of them
    // sums to 3960 and averages 120.
    const int divisor = 3 * m_FrameCount;
    // Starting below zero lets even an entirely black batch yield a point, its first pixel.
    int brightest = -1;
    Point point;
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            const size_t at = row * wordsPerRow + x;
            int sum = 0;
            for (int i = 0; i < m_FrameCount; ++i) {
                const uint32_t p = m_Frames[i]->GetPixels()[at];
                sum += static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
            }
            const int value = sum / divisor;
            // A later pixel must be strictly brighter: the first of equals wins.
            if (value > brightest) {
                brightest = value;
                // The row is turned round so that y runs from the height down to 1: with 480 rows,
                // row 0 gives 480 and row 479 gives 1.
                point = {x, height - row};
            }
        }
    }
    return point;
}

void CDarvAnalysis::FindTrailPoints()
{
    ++m_State;
    CBitmapEx work;
    // Copied now because FixPoint frees the batch before it saves this picture.
    work.CopyFrom(m_Frames[0].get());
    const Point found = BrightestPoint(work);
    switch (m_State) {
    case 2: FixPoint(m_P1, 1, found, work); break;
    case 8: FixPoint(m_P2, 2, found, work); break;
    case 13: FixPoint(m_P3, 3, found, work); break;
    case 18: FixPoint(m_P4, 4, found, work); break;
    default: break;
    }
}

void CDarvAnalysis::FixPoint(Point& point, int number, const Point& found, CBitmapEx& work)
{
    // The point is stored before ComputeAngle, which reads it and may shift it by a pixel, so the
    // log shows the shifted P3. The batch is freed and the state advanced before the host steps,
    // so the host finds the position fixed and the next batch empty.
    point = found;
    if (number == 3)
        ComputeAngle();
    FreeFrames();
    ++m_State;
    // The first two points are logged after the run has moved on, the last two before.
    if (number <= 2)
        m_Host.StepAutoDarv();
    LogPoint(number, point);
    if (number == 3) {
        char text[64];
        std::snprintf(text, sizeof text, "DARV Angle - %.5f", m_HalfAngle * kDegreesPerRadian);
        m_Host.Log(text, kLogDetail);
    }
    if (number > 2)
        m_Host.StepAutoDarv();
    char name[16];
    std::snprintf(name, sizeof name, "Darv%d.bmp", number);
    work.Save(name);
}

void CDarvAnalysis::LogPoint(int number, const Point& point)
{
    char text[64];
    std::snprintf(text, sizeof text, "DARV P%d - X:%d, Y:%d", number, point.x, point.y);
    m_Host.Log(text, kLogDetail);
}

// Needs P1, P2 and P3. With leg slopes of 0 and 1 the angle between them is 45 degrees, the half
// angle 22.5, and the bisector slope 0.4142.
void CDarvAnalysis::ComputeAngle()
{
    if (m_P1.x == m_P2.x)
        m_P1.x -= 1;
    if (m_P3.x == m_P2.x)
        m_P3.x -= 1;
    const double m1 = static_cast<double>(m_P1.y - m_P2.y) / (m_P1.x - m_P2.x);
    const double m2 = static_cast<double>(m_P3.y - m_P2.y) / (m_P3.x - m_P2.x);
    // Legs at right angles divide by zero: atan of an infinity is the quarter turn, so +-45 degrees.
    m_HalfAngle = std::atan((m2 - m1) / (1 + m1 * m2)) / 2;
    const double t = std::tan(m_HalfAngle);
    // The tangent addition formula: the first leg's direction turned by the half angle.
    m_BisectorSlope = (t + m1) / (1 - t * m1);
}

// A step of dx along the line covers dx times the root of slope squared plus 1, hence the
// division. With P3 at (100,100), P4 at (103,104) and a slope of 0.75, the distance 5 gives 4, so
// x is 104.
double CDarvAnalysis::LineEndX() const
{
    const long long dx = m_P4.x - m_P3.x;
    const long long dy = m_P4.y - m_P3.y;
    const long long distance2 = dx * dx + dy * dy;
    const double side = m_P4.x < m_P3.x ? -1.0 : 1.0;
    return m_P3.x + side * std::sqrt(distance2 / (m_BisectorSlope * m_BisectorSlope + 1));
}
