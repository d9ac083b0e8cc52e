#pragma once
// Window geometry in twips (1/1440 inch), as the layouts give it, at 96 dpi.
#include <QRect>
#include <QSize>

// 15 twips = 1 px.
inline int TwipsToPixels(int twips) { return (twips + 7) / 15; }

inline QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

// Window sizes. A layout's window size is the client area, the room for the controls below the
// menu bar, except where the layout calls it the outer size (the main window): that includes
// the caption, the borders and the menu bar, and the client area is the outer size less
// FrameAllowance. Every window sizes itself through these two, never by hand.
inline constexpr QSize FrameAllowanceTwips(120, 730);

inline QSize ClientPixels(int widthTwips, int heightTwips)
{
    return QSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
}

inline QSize ClientPixelsOfOuter(int outerWidthTwips, int outerHeightTwips)
{
    return ClientPixels(outerWidthTwips - FrameAllowanceTwips.width(),
                        outerHeightTwips - FrameAllowanceTwips.height());
}
