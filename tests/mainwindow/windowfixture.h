#pragma once

#include "mainwindow/controlfactory.h"
#include "mainwindow/mainwindow.h"
#include "platform/services.h"
#include "scripteddialogs.h"
#include "tempfolder.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// A test's window over a Windows directory of its own (WinDir points at it), with scripted dialogs.
// Lay the data files with winDir.write(…) or copyFixture(…) before open().
class WindowFixture : public ::testing::Test
{
protected:
    TempFolder winDir;
    ScriptedDialogs dialogs;
    std::unique_ptr<kiv::platform::Services> services;
    std::unique_ptr<kiv::ui::MainWindow> window;

    WindowFixture() { winDir.useAsWindowsDirectory(); }

    // Settings may be changed before open() (the editor, the backup folder…).
    kiv::platform::Settings settings;

    // Registers factories (a fake store component, say) between making the services and the window.
    virtual void registerComponents(kiv::platform::ObjectFactory&) { }

    void open()
    {
        services = std::make_unique<kiv::platform::Services>(settings);
        registerComponents(services->objects());
        window = std::make_unique<kiv::ui::MainWindow>(*services, dialogs);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    template<typename T> T* find(const char* name) const
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void click(const char* button) { QTest::mouseClick(find<QWidget>(button), Qt::LeftButton); }
};
