#include "recordingeditor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

RecordingEditor::RecordingEditor()
    : m_program(m_folder.file(QStringLiteral("record editor")))
    , m_record(m_folder.file(QStringLiteral("arguments")))
{
    // Written aside and then renamed, so the test never reads a half-written record.
    m_folder.write(QStringLiteral("record editor"),
                   "#!/bin/sh\nout=\"$(dirname \"$0\")/arguments\"\nprintf '%s\\0' \"$@\" > \"$out.part\"\n"
                   "mv \"$out.part\" \"$out\"\n");
    QFile::setPermissions(m_program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::optional<QStringList> RecordingEditor::arguments(int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(m_record)) {
        if (timer.elapsed() > timeoutMs)
            return std::nullopt;
        QThread::msleep(20);
    }
    QFile in(m_record);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList arguments = QString::fromLocal8Bit(in.readAll()).split(QChar(0));
    arguments.removeLast();
    return arguments;
}
