#pragma once

#include "admin/commandform.h"
#include "dialogs.h"
#include "platform/result.h"

#include <QStringList>

class QLineEdit;
class QWidget;

namespace kiv::ui {

// The values of a command's arguments, in order: read from the controls of page that the form
// names, or asked for by prompts, all before anything is sent.
QStringList readCommandArguments(QWidget* page, Dialogs& dialogs, const admin::CommandForm& form);

// Writes the answer into the result box, replacing its text; a failure is reported in a message box
// and the box keeps its text. True when there was an answer.
bool showAdminAnswer(QWidget* page, Dialogs& dialogs, QLineEdit* resultBox, const Result<QString>& answer);

} // namespace kiv::ui
