#include "dialogs.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace kiv::ui {

QString QtDialogs::prompt(QWidget* parent, const QString& text, bool masked)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(kDialogTitle);
    dialog.setLabelText(text);
    dialog.setTextValue(QString());
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    if (masked)
        dialog.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

void QtDialogs::message(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, kDialogTitle, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace kiv::ui
