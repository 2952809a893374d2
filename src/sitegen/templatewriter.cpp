#include "templatewriter.h"

#include "platform/codepage.h"

#include <QCoreApplication>
#include <QIODevice>

namespace kiv::sitegen {

TemplateWriter::TemplateWriter(QIODevice& device, const platform::CodePage& codePage, Placeholders values)
    : m_device(device)
    , m_codePage(codePage)
    , m_values(std::move(values))
{
}

Status TemplateWriter::write(Template lines)
{
    m_text.clear();
    for (const QStringView line : lines) {
        m_values.appendFilled(m_text, line);
        m_text.append(u"\r\n");
    }
    const auto bytes = m_codePage.encode(m_text);
    if (!bytes)
        return std::unexpected(bytes.error());
    if (m_device.write(*bytes) != bytes->size())
        return fail(QCoreApplication::translate("kiv::sitegen::TemplateWriter", "Writing failed: %1.")
                        .arg(m_device.errorString()));
    return {};
}

} // namespace kiv::sitegen
