#include "twips.h"

#include <QWidget>

namespace kiv::ui {

int twipsToPixels(int twips, int dpi)
{
    return (twips * dpi + 720) / 1440;
}

QRect twipsRect(const QWidget* reference, int left, int top, int width, int height)
{
    const int dpiX = reference->logicalDpiX();
    const int dpiY = reference->logicalDpiY();
    return QRect(twipsToPixels(left, dpiX), twipsToPixels(top, dpiY), twipsToPixels(width, dpiX),
                 twipsToPixels(height, dpiY));
}

QSize twipsSize(const QWidget* reference, int width, int height)
{
    return twipsRect(reference, 0, 0, width, height).size();
}

} // namespace kiv::ui
