#include "controlfactory.h"

#include "drivelist.h"
#include "filelist.h"
#include "folderlist.h"
#include "twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>

namespace kiv::ui {

namespace {

QWidget* makeControl(const ControlSpec& spec, QWidget* parent)
{
    const QString caption = QString::fromUtf8(spec.caption ? spec.caption : "");
    switch (spec.kind) {
    case ControlKind::Label:
    case ControlKind::CenteredLabel: {
        auto* label = new QLabel(caption, parent);
        if (spec.kind == ControlKind::CenteredLabel)
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(spec.width > 0 && spec.height > 0);
        return label;
    }
    case ControlKind::TextBox:
        return new QLineEdit(caption, parent);
    case ControlKind::PasswordBox: {
        auto* box = new QLineEdit(parent);
        box->setEchoMode(QLineEdit::Password);
        box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
        return box;
    }
    case ControlKind::ComboBox: {
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        return box;
    }
    case ControlKind::ListBox:
        return new QListWidget(parent);
    case ControlKind::Button:
        return new QPushButton(caption, parent);
    case ControlKind::Frame:
        return new QGroupBox(caption, parent);
    case ControlKind::DriveList:
        return new DriveList(parent);
    case ControlKind::FolderList:
        return new FolderList(parent);
    case ControlKind::FileList:
        return new FileList(parent);
    case ControlKind::RichText: {
        auto* view = new QTextBrowser(parent);
        view->setReadOnly(true);
        return view;
    }
    }
    return nullptr;
}

} // namespace

void buildControls(QWidget* page, std::span<const ControlSpec> specs)
{
    for (const ControlSpec& spec : specs) {
        QWidget* parent = spec.parent ? control<QWidget>(page, spec.parent) : page;
        QWidget* widget = makeControl(spec, parent);
        if (spec.name)
            widget->setObjectName(QString::fromLatin1(spec.name));
        if (spec.toolTip)
            widget->setToolTip(QString::fromUtf8(spec.toolTip));
        if (spec.width > 0 && spec.height > 0) {
            widget->setGeometry(twipsRect(page, spec.left, spec.top, spec.width, spec.height));
        } else {
            widget->adjustSize();
            widget->move(twipsRect(page, spec.left, spec.top, 0, 0).topLeft());
        }
    }
}

} // namespace kiv::ui
