#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace kiv::admin {

// Where the window finds one argument of a command.
enum class SourceKind
{
    ControlText, // the text of a box or drop-down box, by its objectName
    SelectedEntry, // the selected entry of a list, by its objectName; the empty text when none is selected
    Prompt, // a prompt dialog with this text; Cancel gives the empty text
    MaskedPrompt, // the same, its entry shown as "*"
    Typed, // typed by the merchant after the verb in the command box
};

struct ArgumentSource
{
    QString placeholder; // the name in braces in the form
    SourceKind kind;
    QString where; // the control's objectName or the prompt's text
    QString whenEmpty; // sent in place of an empty value; empty: the empty value is sent as it is
};

// One admin command: its form, a verb followed by literal text and {placeholders}, and where the
// value of each placeholder comes from, in the order the window collects them.
class CommandForm final
{
public:
    CommandForm(QString form, std::vector<ArgumentSource> arguments);

    const QString& form() const { return m_form; }
    // The form up to its first ":", that included ("newmarket:").
    QString verb() const;
    const std::vector<ArgumentSource>& arguments() const { return m_arguments; }

    // The command with values, given in the order of arguments(), put in verbatim: no trimming,
    // quoting or escaping, so a ":" in a value stands in the command as a separator. Values are
    // inserted in one pass, so a value that looks like "{market}" is sent as it is. A value missing
    // from the end of the list counts as empty.
    QString compose(const QStringList& values) const;

private:
    QString m_form;
    std::vector<ArgumentSource> m_arguments;
};

} // namespace kiv::admin
