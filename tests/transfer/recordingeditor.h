#pragma once

#include "tempfolder.h"

#include <QStringList>
#include <optional>

// A small shell script that stands for the editor program: it records the arguments it was started
// with in a file beside itself, so a test can see exactly what the editor was handed.
class RecordingEditor
{
public:
    RecordingEditor();

    QString program() const { return m_program; }
    // The arguments of the editor's run, once it has run; nothing if it did not run within timeoutMs.
    std::optional<QStringList> arguments(int timeoutMs = 10000) const;

private:
    TempFolder m_folder;
    QString m_program;
    QString m_record;
};
