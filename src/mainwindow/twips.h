#pragma once

#include <QRect>

class QWidget;

namespace kiv::ui {

// Places and sizes come in twips: pixels = twips × logical DPI ÷ 1440.
int twipsToPixels(int twips, int dpi);
QRect twipsRect(const QWidget* reference, int left, int top, int width, int height);
QSize twipsSize(const QWidget* reference, int width, int height);

} // namespace kiv::ui
