#pragma once

#include "placeholders.h"
#include "platform/result.h"
#include "templates.h"

class QIODevice;

namespace kiv::sitegen {

// Writes templates to a device: each line with its placeholders filled, followed by CR LF, in the
// ANSI code page. A template goes out in one piece, so a page of many items is written block by
// block and never held whole.
class TemplateWriter final
{
public:
    TemplateWriter(QIODevice& device, const platform::CodePage& codePage, Placeholders values);

    Placeholders& placeholders() { return m_values; }
    Status write(Template lines);

private:
    QIODevice& m_device;
    const platform::CodePage& m_codePage;
    Placeholders m_values;
    QString m_text;
};

} // namespace kiv::sitegen
