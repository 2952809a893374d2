#pragma once

#include <QObject>

namespace kiv::ui {

// "Help" (Frame1(6)): the help document help.rtf in a read-only rich-text view.
class HelpPage final : public QObject
{
    Q_OBJECT

public:
    explicit HelpPage(QWidget* frame);

    // Where help.rtf is found: beside the executable, in the installed data folder, or in the
    // source tree of a build that was never installed.
    static QString helpDocumentPath();
};

} // namespace kiv::ui
