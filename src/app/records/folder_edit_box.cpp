/*
 * A line edit and a browse button sit side by side with no margins. The line's text, shown with
 * native separators, is the chosen folder. Browsing opens the folder dialog at that folder, or at
 * the preset while the line is empty. A pick is written back into the line, then announced through
 * folderChosen.
 */
#include "app/records/folder_edit_box.h"

#include "platform/prompts.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace app {

FolderEditBox::FolderEditBox(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The line takes the stretch factor 1, so it grows with the widget while the button keeps its
    // size.
    layout->setSpacing(2);
    m_line = new QLineEdit(this);
    m_line->setObjectName(QStringLiteral("folderLine"));
    m_browse = new QToolButton(this);
    m_browse->setObjectName(QStringLiteral("browseButton"));
    m_browse->setText(QStringLiteral("浏览…"));
    layout->addWidget(m_line, 1);
    layout->addWidget(m_browse);
    connect(m_browse, &QToolButton::clicked, this, &FolderEditBox::browse);
}

void FolderEditBox::setPresetFolder(const QString& folder) {
    m_presetFolder = folder;
}

void FolderEditBox::setChosenFolder(const QString& folder) {
    // Shown with native separators; chosenFolder turns them back, so the pair round-trips.
    m_line->setText(QDir::toNativeSeparators(folder));
}

QString FolderEditBox::chosenFolder() const {
    return QDir::fromNativeSeparators(m_line->text());
}

void FolderEditBox::setDialogText(const QString& text) {
    m_dialogText = text;
    m_line->setPlaceholderText(text);
    m_browse->setToolTip(text);
}

void FolderEditBox::browse() {
    // Start where the operator is now, else where the program proposes.
    const QString start = chosenFolder().isEmpty() ? m_presetFolder : chosenFolder();
    // A cancelled dialog gives nullopt, leaving the line unchanged and emitting nothing.
    if (const std::optional<QString> folder = platform::prompts().chooseFolder(start)) {
        setChosenFolder(*folder);
        // Emitted only after a dialog pick, never for typing or for setChosenFolder.
        emit folderChosen(*folder);
    }
}

} // namespace app
