#pragma once

#include <QDialogButtonBox>
#include <QString>
#include <memory>

class QDialog;
class QWidget;

namespace kiv::ui {

inline const QString kDialogTitle = QStringLiteral("Kiv Storevane");
// The title of the window and its dialogs, in the merchant's language.
QString dialogTitle();

// The one seam through which the window asks and tells: tests answer it ahead instead of facing a
// modal dialog.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // A modal prompt titled "Kiv Storevane" with an entry box, OK and Cancel. The box holds proposed,
    // selected, so typing replaces it. OK gives the box's text, Cancel the empty text. A masked prompt
    // shows "*" for each character.
    virtual QString prompt(QWidget* parent, const QString& text, bool masked = false, const QString& proposed = {}) = 0;
    // A message box titled "Kiv Storevane" with an OK button only.
    virtual void message(QWidget* parent, const QString& text) = 0;
    // A question titled "Kiv Storevane" with Yes and No, No the default and Escape's answer. True for Yes.
    virtual bool confirm(QWidget* parent, const QString& question) = 0;
    // A file dialog for a file to write, opened on proposed (a path or a bare file name), showing the files
    // nameFilter names; a name typed without a suffix takes proposed's. The path chosen, or the empty text
    // when the merchant cancels.
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& proposed, const QString& nameFilter)
        = 0;
};

class QtDialogs final : public Dialogs
{
public:
    QString prompt(QWidget* parent, const QString& text, bool masked = false, const QString& proposed = {}) override;
    void message(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& question) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& proposed,
                     const QString& nameFilter) override;
};

// The box that message() and confirm() show, not yet shown: its text wraps so that it is never wider
// than the window it belongs to.
std::unique_ptr<QDialog> makeMessageBox(QWidget* parent, const QString& text, QDialogButtonBox::StandardButtons buttons,
                                        QDialogButtonBox::StandardButton defaultButton);

} // namespace kiv::ui
