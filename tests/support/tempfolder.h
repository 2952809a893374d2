#pragma once

#include "qtprinters.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary folder for one test, with helpers to lay files into it and read them back.
class TempFolder
{
public:
    TempFolder();

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const;

    // Writes bytes to name (folders made as needed) and returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;
    // Copies a file of tests/fixtures into the folder under the same or another name.
    QString copyFixture(const QString& fixture, const QString& name = {}) const;

    // Points the environment variable WinDir at this folder for the lifetime of the object.
    void useAsWindowsDirectory();
    ~TempFolder();

private:
    QTemporaryDir m_dir;
    bool m_isWindowsDirectory = false;
    QByteArray m_previousWinDir;
    bool m_hadWinDir = false;
};
