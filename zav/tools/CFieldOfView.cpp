/*
 * Works out how much sky a camera sees through a telescope, and the scale for drawing that field
 * over the picture. ForChoice picks the path: ForDslr takes the sensor from a camera table entry,
 * ForCcd from the sizes the user typed. Both parse the inputs, add text lines and fill an outline,
 * setting outlineValid only once every needed value is there. `show` governs the informative
 * lines, not the calculation. Fields are in arc-minutes throughout.
 */
#include "CFieldOfView.h"

#include "CameraModelTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kArcMinutesPerRadian = 3438.0;
constexpr double kDegreesPerRadian = 57.29577951308232;

// Text of nothing but blanks gives an empty string; the early return keeps npos out of the substr
// arithmetic.
std::string Trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string Lowered(std::string text)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 0x7F have where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The arguments go to snprintf unchecked, so their types must match the format, and a std::string
// has to be passed as a C string. A longer line is cut at 255 characters.
template <typename... Args>
std::string Formatted(const char* format, Args... args)
{
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

// Whole degrees and the whole minutes left over, of a field in arc-minutes.
void DegreesAndMinutes(double arcMinutes, int& degrees, int& minutes)
{
    // Both parts are cut, not rounded: 76.7 arc-minutes give 1 degree and 16 minutes.
    degrees = static_cast<int>(arcMinutes / 60.0);
    minutes = static_cast<int>(arcMinutes - 60.0 * degrees);
}

void SetObjectSize(FovOutline& outline, const std::string& objectSize)
{
    double width = 0, height = 0;
    CFieldOfView::ParseSize(Trimmed(objectSize), width, height);
    outline.objectWidth = static_cast<float>(width);
    outline.objectHeight = static_cast<float>(height);
}

CPoint CentreOf(const CRect& rect)
{
    return CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

} // namespace

// "90x60" gives 90 and 60, and a single number such as "8" counts for both sides. Only a small x
// separates. Text without a number gives 0, which callers have to check where a zero would matter.
void CFieldOfView::ParseSize(const std::string& text, double& width, double& height)
{
    size_t cross = text.find('x');
    if (cross == std::string::npos) {
        width = height = std::atof(text.c_str());
        return;
    }
    width = std::atof(text.substr(0, cross).c_str());
    height = std::atof(text.substr(cross + 1).c_str());
}

// Whole millimetres only: atoi stops at the first character that is no digit, so "1000mm" gives
// 1000. Empty or unreadable text gives 0, which both calculations take as not entered.
int CFieldOfView::ParseFocalLength(const std::string& text)
{
    return std::atoi(Trimmed(text).c_str());
}

FovResult CFieldOfView::ForDslr(const CameraModelInfo& body, const FovInputs& inputs, const CRect& client, bool show)
{
    FovResult result;
    float width = static_cast<float>(body.sensorWidthMm);
    float height = static_cast<float>(body.sensorHeightMm);
    // The ratio of the 24 mm height of a full 35 mm frame to this sensor's height: 14.9 mm gives
    // 1.6.
    double crop = 24.0 / height;
    if (show)
        result.lines.push_back(Formatted("%s, sensor sizes in mm %.1fx%.1f, crop factor %.1f, max resolution %d pixels",
                                         body.displayName, width, height, crop, body.widthPixels));

    // Checked before the first division by the focal length. The result returned here holds at
    // most text lines, and its outline is not marked valid.
    int focal = ParseFocalLength(inputs.focalLength);
    if (focal <= 0) {
        if (show)
            result.lines.push_back("Enter focal length, to compute FOV, Resolving and Magnification");
        return result;
    }

    // Uses the small-angle rule, field = size / focal length in radians: 22.3 mm at 1000 mm gives
    // 76.7 arc-minutes.
    float fieldWidth = static_cast<float>(width * kArcMinutesPerRadian / focal);
    float fieldHeight = static_cast<float>(height * kArcMinutesPerRadian / focal);
    double resolving = fieldWidth * 60.0 / body.widthPixels;
    // The focal length over the sensor's diagonal, rounded up: 1000 mm with a 22.3 x 14.9 mm
    // sensor is 37.3 and shows as 38x.
    int magnification = static_cast<int>(
        std::ceil(focal / std::sqrt(body.sensorWidthMm * body.sensorWidthMm + body.sensorHeightMm * body.sensorHeightMm)));
    if (show) {
        int ad, am, bd, bm;
        DegreesAndMinutes(fieldWidth, ad, am);
        DegreesAndMinutes(fieldHeight, bd, bm);
        result.lines.push_back(Formatted("   FOV %d\xB0%d' x %d\xB0%d', Resolving %.2f\"/Pixel, Magnification %dx", ad,
                                         am, bd, bm, resolving, magnification));
    }

    FovOutline& outline = result.outline;
    outline.fieldWidth = fieldWidth;
    outline.fieldHeight = fieldHeight;
    // Client pixels per arc-minute, kept separately for each axis: a width of 800 pixels over 76.7
    // arc-minutes gives about 10.4.
    outline.scaleX = static_cast<float>(client.Width() / fieldWidth);
    outline.scaleY = static_cast<float>(client.Height() / fieldHeight);
    SetObjectSize(outline, inputs.objectSize);
    outline.area = client;
    outline.centre = CentreOf(client);
    result.outlineValid = true;
    return result;
}

// The two requests for missing sensor data are added whatever `show` says; the focal length hint
// and the computed lines obey it. Pixel size is checked first, so with both missing the user is
// asked for that one alone.
FovResult CFieldOfView::ForCcd(const FovInputs& inputs, const CRect& imageRect, bool show)
{
    FovResult result;
    // A zero or negative pixel or sensor size could never give a frame: it is treated as not entered.
    std::string pixelText = Trimmed(inputs.ccdPixel);
    double pixel = std::atof(pixelText.c_str());
    if (pixelText.empty() || pixel <= 0) {
        result.lines.push_back("Please enter CCD sensor pixel size.");
        return result;
    }
    std::string sizeText = Trimmed(inputs.ccdSize);
    double sensorWidth = 0, sensorHeight = 0;
    ParseSize(sizeText, sensorWidth, sensorHeight);
    if (sizeText.empty() || sensorWidth <= 0 || sensorHeight <= 0) {
        result.lines.push_back("Please enter CCD sensor dimensions.");
        return result;
    }
    if (show)
        result.lines.push_back(
            Formatted("Sensor sizes in mm %.2fx%.2f, pixel size %.2f", sensorWidth, sensorHeight, pixel));

    int focal = ParseFocalLength(inputs.focalLength);
    if (focal <= 0) {
        if (show)
            result.lines.push_back("Enter focal length, to compute FOV and Resolving");
        return result;
    }

    // Arc-seconds per pixel, with the pixel in micrometres and the focal length in millimetres;
    // 206 is the 206265 arc-seconds of a radian scaled for those units. A 3.75 pixel at 1000 mm
    // gives 0.77.
    double resolving = 206.0 * pixel / focal;
    // The full angle by arctangent, not the small-angle rule of ForDslr: 4.8 mm at 1000 mm gives
    // 16.5 arc-minutes.
    double fieldWidth = 2 * std::atan(sensorWidth / (2.0 * focal)) * 60 * kDegreesPerRadian;
    double fieldHeight = 2 * std::atan(sensorHeight / (2.0 * focal)) * 60 * kDegreesPerRadian;
    if (show) {
        int ad, am, bd, bm;
        DegreesAndMinutes(fieldWidth, ad, am);
        DegreesAndMinutes(fieldHeight, bd, bm);
        result.lines.push_back(
            Formatted("   FOV %d\xB0%d' x %d\xB0%d', Resolving %.2f\"/Pixel", ad, am, bd, bm, resolving));
    }

    // Dividing by the pixel size in millimetres gives the sensor in pixels: 4.8 mm with 3.75
    // micrometre pixels is 1280.
    CRect frame = FitSensorFrame(imageRect, sensorWidth / (pixel / 1000.0), sensorHeight / (pixel / 1000.0));
    FovOutline& outline = result.outline;
    outline.fieldWidth = static_cast<float>(fieldWidth);
    outline.fieldHeight = static_cast<float>(fieldHeight);
    // The scale comes from the fitted frame and not from the whole image, since it is the frame
    // that spans the field.
    outline.scaleX = static_cast<float>(frame.Width() / fieldWidth);
    outline.scaleY = static_cast<float>(frame.Height() / fieldHeight);
    SetObjectSize(outline, inputs.objectSize);
    outline.area = frame;
    outline.centre = CentreOf(imageRect);
    result.outlineValid = true;
    return result;
}

FovResult CFieldOfView::ForChoice(const std::string& entryText, const CameraModelInfo* body, const FovInputs& inputs,
                                  const CRect& client, const CRect& imageRect, bool show)
{
    // Tested before `body`, so an entry with "ccd" anywhere in it, in either case, works with a
    // null body. Any other entry without a body gives an empty result.
    if (Lowered(entryText).find("ccd") != std::string::npos)
        return ForCcd(inputs, imageRect, show);
    if (!body)
        return FovResult();
    return ForDslr(*body, inputs, client, show);
}

// Keeps the sensor's proportions, so only the ratio of the two sizes counts. Both must be above
// zero because each can be a divisor; ForCcd has checked that.
CRect CFieldOfView::FitSensorFrame(const CRect& imageRect, double sensorWidthPx, double sensorHeightPx)
{
    double width = imageRect.Width();
    double height = imageRect.Height();
    double frameWidth, frameHeight;
    if (sensorHeightPx <= sensorWidthPx) {
        frameWidth = width;
        frameHeight = width * sensorHeightPx / sensorWidthPx;
    } else {
        frameHeight = height;
        frameWidth = height * sensorWidthPx / sensorHeightPx;
    }
    // A wide sensor fitted to the width can still be too high: 1280x960 in an 800x500 image first
    // gives 800x600, then 666x500 after this correction.
    if (frameHeight > height) {
        frameHeight = height;
        frameWidth = height * sensorWidthPx / sensorHeightPx;
    }
    // The frame starts at the image's top left corner, and the casts cut part pixels.
    return CRect(imageRect.left, imageRect.top, imageRect.left + static_cast<int>(frameWidth),
                 imageRect.top + static_cast<int>(frameHeight));
}
