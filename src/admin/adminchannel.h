#pragma once

#include "commandform.h"
#include "platform/automation.h"
#include "platform/result.h"

#include <QString>

namespace kiv::admin {

// The administrator name and password passed beside a command. The password is a secret: it goes
// to the store component and nowhere else (no log, no message).
struct Credentials
{
    QString name;
    QString password;
};

// Sends one admin command to a fresh instance of the store component, released when this returns,
// and gives its answer as text, unjudged. A store component that is not installed, or that fails
// in the call, gives an error value.
Result<QString> sendAdminCommand(const platform::ObjectFactory& objects, const Credentials& credentials,
                                 const QString& command);

// Composes the command of form from values (in the order of its arguments) and sends it.
Result<QString> sendAdminCommand(const platform::ObjectFactory& objects, const Credentials& credentials,
                                 const CommandForm& form, const QStringList& values);

} // namespace kiv::admin
