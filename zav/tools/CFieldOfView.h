#pragma once
// The rig's field of view, image scale and magnification from the object calculator's texts: the camera
// body (a row of the camera-model table) or the CCD's pixel and sensor size, the focal length and the
// object size. The result is the lines the view writes to its on-screen log and the geometry of the
// object-size outline the picture box draws.
//
// A DSLR uses the small-angle rule with 3438 arc-minutes per radian; a CCD the exact arc tangent. Single
// precision is kept where the figures were always narrowed, so that the printed values round the same.
#include "CRect.h"

#include <string>
#include <vector>

struct CameraModelInfo;

// The object-size outline: the field in arc-minutes, pixels per arc-minute, the object's size in
// arc-minutes, and the rectangle and centre it is laid out in.
struct FovOutline {
    float fieldWidth = 0;
    float fieldHeight = 0;
    float scaleX = 0;
    float scaleY = 0;
    float objectWidth = 0;
    float objectHeight = 0;
    CRect area;
    CPoint centre;
};

struct FovResult {
    // On-screen log lines, in order (hints included).
    std::vector<std::string> lines;
    // False when an input was missing: the outline is then left as it was.
    bool outlineValid = false;
    FovOutline outline;
};

// The texts of the object calculator, as typed.
struct FovInputs {
    std::string focalLength;
    std::string objectSize;
    std::string ccdPixel;
    std::string ccdSize;
};

class CFieldOfView {
public:
    // A DSLR body: `client` is the picture box's client rectangle. With `show` false no line is made.
    static FovResult ForDslr(const CameraModelInfo& body, const FovInputs& inputs, const CRect& client, bool show);
    // A CCD camera: `imageRect` is the rectangle the picture box shows its image in. The two hints for
    // missing sensor data are made whatever `show` says.
    static FovResult ForCcd(const FovInputs& inputs, const CRect& imageRect, bool show);
    // The camera chooser's entry: its text containing "ccd" (any case) means the CCD computation,
    // otherwise `body` is used; a null body (no selection) computes nothing.
    static FovResult ForChoice(const std::string& entryText, const CameraModelInfo* body, const FovInputs& inputs,
                               const CRect& client, const CRect& imageRect, bool show);

    // "W x H" or one number for both, as decimals.
    static void ParseSize(const std::string& text, double& width, double& height);
    // The focal length's leading digits in mm; 0 when there are none.
    static int ParseFocalLength(const std::string& text);
    // The frame the CCD's outline is fitted into: the sensor's aspect within `imageRect`, from its
    // left-top corner, sizes truncated.
    static CRect FitSensorFrame(const CRect& imageRect, double sensorWidthPx, double sensorHeightPx);
};
