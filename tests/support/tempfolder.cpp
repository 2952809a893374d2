#include "tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TempFolder::TempFolder()
{
    EXPECT_TRUE(m_dir.isValid());
}

TempFolder::~TempFolder()
{
    if (m_isWindowsDirectory) {
        if (m_hadWinDir)
            qputenv("WinDir", m_previousWinDir);
        else
            qunsetenv("WinDir");
    }
}

QString TempFolder::file(const QString& name) const
{
    return m_dir.filePath(name);
}

QString TempFolder::write(const QString& name, const QByteArray& bytes) const
{
    const QString path = file(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    out.write(bytes);
    return path;
}

QByteArray TempFolder::read(const QString& name) const
{
    QFile in(file(name));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

QString TempFolder::copyFixture(const QString& fixture, const QString& name) const
{
    QFile in(QStringLiteral(STOREVANE_FIXTURES) + u'/' + fixture);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << fixture.toStdString();
    return write(name.isEmpty() ? fixture : name, in.readAll());
}

void TempFolder::useAsWindowsDirectory()
{
    if (!m_isWindowsDirectory) {
        m_hadWinDir = qEnvironmentVariableIsSet("WinDir");
        m_previousWinDir = qgetenv("WinDir");
        m_isWindowsDirectory = true;
    }
    qputenv("WinDir", QFile::encodeName(path()));
}
