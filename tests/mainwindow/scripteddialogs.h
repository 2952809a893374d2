#pragma once

#include "mainwindow/dialogs.h"

#include <QList>
#include <QStringList>

// Answers the window's prompts from a queue (an empty queue answers Cancel, the empty text) and
// records every prompt and message, so widget tests never face a modal dialog.
class ScriptedDialogs final : public kiv::ui::Dialogs
{
public:
    struct Prompt
    {
        QString text;
        bool masked;
    };

    QStringList answers;
    QList<Prompt> prompts;
    QStringList messages;

    QString prompt(QWidget*, const QString& text, bool masked) override
    {
        prompts.append(Prompt {text, masked});
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    void message(QWidget*, const QString& text) override { messages.append(text); }
};
