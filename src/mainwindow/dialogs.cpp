#include "dialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kiv::ui {

namespace {

// A dialog is a window of its own and takes no font from its owner by itself.
void takeOwnerFont(QWidget* dialog, const QWidget* parent)
{
    if (parent)
        dialog->setFont(parent->window()->font());
}

// As wide as a box may grow without a window to measure: the window's own width.
constexpr int kWidthWithoutOwner = 473;

} // namespace

QString dialogTitle()
{
    return QCoreApplication::translate("kiv::ui::Dialogs", "Kiv Storevane");
}

QString QtDialogs::prompt(QWidget* parent, const QString& text, bool masked, const QString& proposed)
{
    QInputDialog dialog(parent);
    takeOwnerFont(&dialog, parent);
    dialog.setWindowTitle(dialogTitle());
    dialog.setLabelText(text);
    dialog.setTextValue(proposed);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    if (masked)
        dialog.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

std::unique_ptr<QDialog> makeMessageBox(QWidget* parent, const QString& text, QDialogButtonBox::StandardButtons buttons,
                                        QDialogButtonBox::StandardButton defaultButton)
{
    auto box = std::make_unique<QDialog>(parent);
    box->setObjectName(QStringLiteral("MessageBox"));
    takeOwnerFont(box.get(), parent);
    box->setWindowTitle(dialogTitle());
    auto* layout = new QVBoxLayout(box.get());
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* label = new QLabel(text, box.get());
    label->setObjectName(QStringLiteral("MessageText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // A message may carry what the merchant has to use by hand (a mail address, a file's path).
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    int natural = 0;
    for (const QString& line : text.split(u'\n'))
        natural = std::max(natural, label->fontMetrics().horizontalAdvance(line) + 1);
    label->setFixedWidth(natural);
    layout->addWidget(label);
    auto* buttonBox = new QDialogButtonBox(buttons, box.get());
    if (QPushButton* chosen = buttonBox->button(defaultButton)) {
        chosen->setDefault(true);
        chosen->setFocus();
    }
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, box.get(), &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, box.get(), &QDialog::reject);
    layout->addWidget(buttonBox);
    // Wider than its window, the text wraps onto more lines instead.
    layout->activate();
    const int widest = parent ? parent->window()->width() : kWidthWithoutOwner;
    if (box->width() > widest) {
        label->setFixedWidth(label->width() - (box->width() - widest));
        layout->activate();
    }
    return box;
}

void QtDialogs::message(QWidget* parent, const QString& text)
{
    makeMessageBox(parent, text, QDialogButtonBox::Ok, QDialogButtonBox::Ok)->exec();
}

bool QtDialogs::confirm(QWidget* parent, const QString& question)
{
    return makeMessageBox(parent, question, QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::No)->exec()
        == QDialog::Accepted;
}

QString QtDialogs::saveFile(QWidget* parent, const QString& title, const QString& proposed, const QString& nameFilter)
{
    QFileDialog dialog(parent, title);
    takeOwnerFont(&dialog, parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(nameFilter);
    dialog.setDefaultSuffix(QFileInfo(proposed).suffix());
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

} // namespace kiv::ui
