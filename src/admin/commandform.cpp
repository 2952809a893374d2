#include "commandform.h"

namespace kiv::admin {

CommandForm::CommandForm(QString form, std::vector<ArgumentSource> arguments)
    : m_form(std::move(form))
    , m_arguments(std::move(arguments))
{
}

QString CommandForm::verb() const
{
    const qsizetype colon = m_form.indexOf(u':');
    return colon < 0 ? m_form : m_form.first(colon + 1);
}

QString CommandForm::compose(const QStringList& values) const
{
    QString command;
    qsizetype from = 0;
    while (from < m_form.size()) {
        const qsizetype open = m_form.indexOf(u'{', from);
        const qsizetype close = open < 0 ? -1 : m_form.indexOf(u'}', open);
        if (close < 0) {
            command += QStringView(m_form).sliced(from);
            break;
        }
        command += QStringView(m_form).sliced(from, open - from);
        const QStringView placeholder = QStringView(m_form).sliced(open + 1, close - open - 1);
        for (std::size_t i = 0; i < m_arguments.size(); ++i) {
            if (m_arguments[i].placeholder != placeholder)
                continue;
            const QString value = qsizetype(i) < values.size() ? values[qsizetype(i)] : QString();
            command += value.isEmpty() ? m_arguments[i].whenEmpty : value;
            break;
        }
        from = close + 1;
    }
    return command;
}

} // namespace kiv::admin
