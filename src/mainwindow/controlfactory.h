#pragma once

#include <QWidget>
#include <span>

namespace kiv::ui {

enum class ControlKind
{
    Label, // text at its place, as wide as it needs
    CenteredLabel, // text centred in the width given
    TextBox,
    PasswordBox, // characters shown as "*"
    ComboBox, // editable drop-down box; typing adds nothing to the list
    ListBox,
    Button,
    Frame, // a frame with a caption; later rows name it as their parent
    DriveList,
    FolderList,
    FileList,
    RichText,
};

// One control of a page, as the page's table declares it. Places and sizes in twips, inside the page
// or inside the frame named by parent.
struct ControlSpec
{
    const char* name; // objectName; nullptr for a label nobody reads
    ControlKind kind;
    const char* caption;
    const char* toolTip;
    int left, top, width, height;
    const char* parent = nullptr;
};

// Builds every control of a table onto page, in table order.
void buildControls(QWidget* page, std::span<const ControlSpec> rows);

// The control of that objectName on page; a missing one is a programming error.
template<typename T> T* control(const QWidget* page, const char* name)
{
    T* found = page->findChild<T*>(QString::fromLatin1(name));
    Q_ASSERT_X(found, "control", name);
    return found;
}

} // namespace kiv::ui
