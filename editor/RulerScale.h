// The millimetre scale of a label window's ruler, along the bar in pixels:
// numbered ticks Q = trunc(dots per mm x 10) pixels apart, small ticks Q / 10
// apart, whatever the zoom (the numbers follow the zoom); "0" at the paper's
// start and the paper's width or length in millimetres at its end.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct RulerTick {
    int pos = 0;
    bool isLong = false;
};

struct RulerNumber {
    int pos = 0;
    std::string text;
};

struct RulerScaleLayout {
    std::vector<RulerTick> ticks;
    std::vector<RulerNumber> numbers;   // the numbered ticks' texts that fit
    std::string lengthText;             // "%.2f" millimetres, at the paper's end
};

// extent: the length of a text along the bar in the ruler's font. On the
// horizontal ruler a number is drawn when it ends before the paper's end; on
// the vertical one when it starts above the end by more than the length
// text's extent.
RulerScaleLayout LayoutRulerScale(int start, int end, float dotsPerMm, float dotsPerPixel, bool vertical,
                                  const std::function<int(const std::string&)>& extent);
