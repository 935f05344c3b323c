#pragma once
// One corner of a framing mask, in image pixels.
class CMaskPoint {
public:
    int X = 0;
    int Y = 0;
};
