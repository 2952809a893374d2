#include "admincontrols.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace kiv::ui {

namespace {

QString controlText(const QWidget* page, const QString& name)
{
    const auto* widget = page->findChild<QWidget*>(name);
    Q_ASSERT_X(widget, "readCommandArguments", qPrintable(name));
    if (const auto* box = qobject_cast<const QLineEdit*>(widget))
        return box->text();
    if (const auto* box = qobject_cast<const QComboBox*>(widget))
        return box->currentText();
    return {};
}

QString selectedEntry(const QWidget* page, const QString& name)
{
    const auto* list = page->findChild<QListWidget*>(name);
    Q_ASSERT_X(list, "readCommandArguments", qPrintable(name));
    const QList<QListWidgetItem*> selected = list ? list->selectedItems() : QList<QListWidgetItem*> {};
    return selected.isEmpty() ? QString() : selected.first()->text();
}

} // namespace

QStringList readCommandArguments(QWidget* page, Dialogs& dialogs, const admin::CommandForm& form)
{
    QStringList values;
    for (const admin::ArgumentSource& source : form.arguments()) {
        switch (source.kind) {
        case admin::SourceKind::ControlText:
            values << controlText(page, source.where);
            break;
        case admin::SourceKind::SelectedEntry:
            values << selectedEntry(page, source.where);
            break;
        case admin::SourceKind::Prompt:
        case admin::SourceKind::MaskedPrompt:
            values << dialogs.prompt(page, source.where, source.kind == admin::SourceKind::MaskedPrompt);
            break;
        case admin::SourceKind::Typed:
            // The merchant types it into the command box; no button collects it.
            values << QString();
            break;
        }
    }
    return values;
}

bool showAdminAnswer(QWidget* page, Dialogs& dialogs, QLineEdit* resultBox, const Result<QString>& answer)
{
    if (!answer) {
        dialogs.message(page, QStringLiteral("%1 The page was left as it was.").arg(answer.error().message));
        return false;
    }
    resultBox->setText(*answer);
    return true;
}

} // namespace kiv::ui
