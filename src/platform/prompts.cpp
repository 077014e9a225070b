#include "platform/prompts.h"

#include "platform/fonts.h"
#include "platform/windows.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>

namespace platform {

namespace {
std::unique_ptr<Prompts>& current() {
    static std::unique_ptr<Prompts> instance = std::make_unique<QtPrompts>();
    return instance;
}

// The window that asked. Right after one prompt closes, no window is active yet (the window
// system gives activation back later), so the next prompt of the same action would open
// unparented, in the middle of the screen: the modal window in front, else the active one,
// else the program window opened last stands in.
QWidget* dialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    const QList<Window*> windows = loadedWindows();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if ((*it)->isVisible())
            return *it;
    return nullptr;
}
} // namespace

Prompts& prompts() {
    return *current();
}

std::unique_ptr<Prompts> installPrompts(std::unique_ptr<Prompts> replacement) {
    if (!replacement)
        replacement = std::make_unique<QtPrompts>();
    std::swap(current(), replacement);
    return replacement;
}

int QtPrompts::showMessage(const QString& text, int buttons, const QString& title) {
    QMessageBox box(dialogParent());
    box.setText(text);
    box.setWindowTitle(title.isEmpty() ? QStringLiteral(" ") : title);
    const int set = buttonSetOf(buttons);
    if (buttons & IconWarning)
        box.setIcon(QMessageBox::Warning);
    else
        box.setIcon(set == ButtonsOk ? QMessageBox::Information : QMessageBox::Question);
    QMessageBox::StandardButton first = QMessageBox::Ok;
    QMessageBox::StandardButton second = QMessageBox::NoButton;
    switch (set) {
    case ButtonsOkCancel:
        second = QMessageBox::Cancel;
        break;
    case ButtonsYesNo:
        first = QMessageBox::Yes;
        second = QMessageBox::No;
        break;
    default:
        break;
    }
    box.setStandardButtons(first | second);
    if (second != QMessageBox::NoButton) {
        const bool secondIsDefault = (buttons & DefaultSecondButton) != 0;
        box.setDefaultButton(secondIsDefault ? second : first);
        box.setEscapeButton(second);
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return AnswerOk;
    case QMessageBox::Yes:
        return AnswerYes;
    case QMessageBox::No:
        return AnswerNo;
    default:
        return AnswerCancel;
    }
}

std::optional<QString> QtPrompts::askText(const QString& prompt, const QString& title, bool masked,
                                          const QString& initial) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(dialogParent(), title.isEmpty() ? QStringLiteral(" ") : title, prompt,
                              masked ? QLineEdit::Password : QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtPrompts::chooseOpenPicture(const QString& startFolder) {
    const QString file = QFileDialog::getOpenFileName(
        dialogParent(), QStringLiteral("打开图片"), startFolder,
        QStringLiteral("图片文件 (*.jpg *.jpeg *.png *.bmp *.gif);;所有文件 (*)"));
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

std::optional<QString> QtPrompts::chooseFolder(const QString& startFolder) {
    const QString folder = QFileDialog::getExistingDirectory(
        dialogParent(), QStringLiteral("选择文件夹"), startFolder);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<FontChoice> QtPrompts::chooseFont(const FontChoice& preset) {
    // The dialog lists installed families only, and starts on the first one for a face it does
    // not list. So it starts on the family the face is drawn in, and a family left as it was
    // gives the face back under its own name: accepting the preset unchanged keeps it.
    // Its style list is matched by name too, and a name it does not list ("Normal" where the
    // family calls its plain style "Book") starts it on the first style, an italic one maybe.
    const QFontInfo shown(makeFont(preset));
    const QString shownFamily = shown.family();
    QFont presetFont(shownFamily);
    presetFont.setStyleName(shown.styleName());
    presetFont.setPointSize(std::max(1, preset.size));
    presetFont.setBold(preset.bold);
    presetFont.setItalic(preset.italic);
    QFontDialog dialog(presetFont, dialogParent());
    dialog.setWindowTitle(QStringLiteral("字体"));
    // A face with one style only (most Chinese faces) is drawn bold or slanted by the program,
    // but the dialog has no such style to show: a style left as it opened keeps the preset's.
    const QFont opened = dialog.currentFont();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QFont font = dialog.selectedFont();
    const bool styleKept = font.family() == opened.family() &&
                           font.styleName() == opened.styleName() && font.bold() == opened.bold() &&
                           font.italic() == opened.italic();
    // Qt's font dialog has no colour, so the colour is asked right after it.
    const QColor colour =
        QColorDialog::getColor(preset.colour, dialogParent(), QStringLiteral("文字颜色"));
    FontChoice choice;
    choice.face = font.family() == shownFamily ? preset.face : font.family();
    choice.size = font.pointSize() > 0 ? font.pointSize() : pointSizeOf(font);
    choice.bold = styleKept ? preset.bold : font.bold();
    choice.italic = styleKept ? preset.italic : font.italic();
    choice.colour = colour.isValid() ? colour : preset.colour;
    return choice;
}

bool QtPrompts::choosePrinter(QPrinter& printer) {
    QPrintDialog dialog(&printer, dialogParent());
    return dialog.exec() == QDialog::Accepted;
}

void QtPrompts::showPrintPreview(QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
    QPrintPreviewDialog dialog(&printer, dialogParent());
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    dialog.resize(900, 700);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* p) { paint(p); });
    dialog.exec();
}

bool QtPrompts::openWithDesktop(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace platform
