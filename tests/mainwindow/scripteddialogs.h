#pragma once

#include "mainwindow/dialogs.h"

#include <QList>
#include <QStringList>

// Answers the window's prompts from a queue (an empty queue answers Cancel, the empty text), its
// questions from another (an empty queue answers No) and its file dialogs from a third, and records every
// prompt, question and message, so widget tests never face a modal dialog.
class ScriptedDialogs final : public kiv::ui::Dialogs
{
public:
    struct Prompt
    {
        QString text;
        bool masked;
        QString proposed;
    };

    QStringList answers;
    QList<Prompt> prompts;
    QStringList messages;
    QList<bool> confirmations;
    QStringList questions;
    // The paths the file dialogs answer, in turn (an empty queue answers Cancel), and their titles.
    QStringList files;
    QStringList fileTitles;

    QString prompt(QWidget*, const QString& text, bool masked, const QString& proposed) override
    {
        prompts.append(Prompt {text, masked, proposed});
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    void message(QWidget*, const QString& text) override { messages.append(text); }
    bool confirm(QWidget*, const QString& question) override
    {
        questions.append(question);
        return !confirmations.isEmpty() && confirmations.takeFirst();
    }
    QString saveFile(QWidget*, const QString& title, const QString&, const QString&) override
    {
        fileTitles.append(title);
        return files.isEmpty() ? QString() : files.takeFirst();
    }
};
