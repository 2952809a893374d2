#pragma once

#include "mainwindow/dialogs.h"

// For benchmarks that drive the real window: dialogs that answer nothing (and No to every question). Their main() is
// windowbenchmain.cpp, which makes the offscreen QApplication the widgets need.
class NoDialogs final : public kiv::ui::Dialogs
{
public:
    QString prompt(QWidget*, const QString&, bool, const QString&) override { return {}; }
    void message(QWidget*, const QString&) override { }
    bool confirm(QWidget*, const QString&) override { return false; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
};
