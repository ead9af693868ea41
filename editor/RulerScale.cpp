/*
 * Computes where a ruler's ticks and numbers go and what they say; it draws nothing. Each interval
 * of bigStep pixels gets up to ten ticks from the ticks helper, and each interval after the first
 * may get a number at its head.
 */
#include "editor/RulerScale.h"

#include "platform/CFormat.h"

RulerScaleLayout LayoutRulerScale(int start, int end, float dotsPerMm, float dotsPerPixel, bool vertical,
                                  const std::function<int(const std::string&)>& extent)
{
    RulerScaleLayout layout;
    // Written as a negation so that a NaN scale is refused too.
    if (!(dotsPerMm > 0.0f) || end <= start)
        return layout;
    const int width = end - start;
    layout.lengthText = velk::FormatC("%.2f", static_cast<double>(static_cast<float>(width) / dotsPerMm * dotsPerPixel));
    const int bigStep = static_cast<int>(dotsPerMm * 10.0f);
    // At 7.56 dots per mm the steps are 75 and 7: the short ticks end at 63 and the next long one
    // comes at 75.
    const int smallStep = bigStep / 10;
    if (bigStep <= 0)
        return layout;
    // a long tick, four short, a long one at 5q, four short: those before the end
    auto ticks = [&](float from) {
        float pos = from;
        for (int i = 0; i < 10; ++i) {
            if (static_cast<int>(pos) < end)
                layout.ticks.push_back(RulerTick{static_cast<int>(pos), i % 5 == 0});
            if (smallStep <= 0)
                break;
            pos += static_cast<float>(smallStep);
        }
    };
    ticks(static_cast<float>(start));
    const int lengthExtent = vertical ? extent(layout.lengthText) : 0;
    // Starts at 1, so start itself gets ticks but no entry in numbers.
    for (long long k = 1; k * bigStep < width; ++k) {
        const float offset = static_cast<float>(k * bigStep);
        const float pos = static_cast<float>(start) + offset;
        const std::string number = velk::FormatC("%.0f", static_cast<double>(offset * dotsPerPixel / dotsPerMm));
        const int p = static_cast<int>(pos);
        const bool fits = vertical ? end - p > lengthExtent : p + extent(number) < end;
        if (fits)
            layout.numbers.push_back(RulerNumber{p, number});
        ticks(pos);
    }
    return layout;
}
