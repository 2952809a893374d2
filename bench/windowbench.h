#pragma once

#include "mainwindow/dialogs.h"

// For benchmarks that drive the real window: dialogs that answer nothing. Their main() is
// windowbenchmain.cpp, which makes the offscreen QApplication the widgets need.
class NoDialogs final : public kiv::ui::Dialogs
{
public:
    QString prompt(QWidget*, const QString&, bool) override { return {}; }
    void message(QWidget*, const QString&) override { }
};
