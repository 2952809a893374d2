#pragma once

#include "app/commandline.h"
#include "platform/services.h"
#include "tempfolder.h"

#include <QTextStream>
#include <gtest/gtest.h>
#include <memory>

// Runs commands of the command-line front in process, with its streams in buffers, over a Windows
// directory of its own.
class CliFixture : public ::testing::Test
{
protected:
    TempFolder winDir;
    kiv::platform::Settings settings;
    std::unique_ptr<kiv::platform::Services> services;
    QString out;
    QString err;
    // What the prompt for a secret answers; nothing means there is no terminal.
    std::optional<QString> secret;

    CliFixture() { winDir.useAsWindowsDirectory(); }

    virtual void registerComponents(kiv::platform::ObjectFactory&) { }

    int run(const QStringList& command)
    {
        if (!services) {
            services = std::make_unique<kiv::platform::Services>(settings);
            registerComponents(services->objects());
        }
        out.clear();
        err.clear();
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        kiv::app::CliIo io {outStream, errStream, [this](const QString&) { return secret; }};
        const int code = kiv::app::runCommand(command, *services, io);
        outStream.flush();
        errStream.flush();
        return code;
    }
};
