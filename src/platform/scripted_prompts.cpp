/*
 * Answers every prompt from the queues a test filled and records what was asked, so code that
 * prompts runs without any dialog. Each method first appends its arguments to its record list, or
 * counts the call, and only then takes an answer, so a test can check both the questions and their
 * order. Answers are used front first. An empty queue gives the default button for a message and a
 * cancel for text, picture, folder, font and printer requests. The print methods send pages
 * through a real PDF printer, so paint code runs as it would for real.
 */
#include "platform/scripted_prompts.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

namespace platform {

namespace {
// Swaps the front answer out instead of copying it. An empty queue leaves answer as nullopt, which
// each caller treats as a cancel; a queued nullopt cancels too, and uses up its place.
template <typename T> std::optional<T> take(std::deque<std::optional<T>>& queue) {
    std::optional<T> answer;
    if (!queue.empty()) {
        answer.swap(queue.front());
        queue.pop_front();
    }
    return answer;
}
} // namespace

QStringList ScriptedPrompts::messageTexts() const {
    QStringList texts;
    for (const Message& m : messages)
        texts << m.text;
    return texts;
}

int ScriptedPrompts::showMessage(const QString& text, int buttons, const QString& title) {
    messages.append({text, buttons, title});
    // ButtonsYesNo | DefaultSecondButton gives AnswerNo here, and plain ButtonsOkCancel gives
    // AnswerOk.
    if (messageAnswers.empty()) {
        // What Enter would take: the default button.
        const int set = buttonSetOf(buttons);
        const bool second = (buttons & DefaultSecondButton) != 0;
        if (set == ButtonsYesNo)
            return second ? AnswerNo : AnswerYes;
        if (set == ButtonsOkCancel && second)
            return AnswerCancel;
        return AnswerOk;
    }
    // A queued answer is returned as given, even one the button set cannot produce, such as
    // AnswerYes for a ButtonsOk box.
    const int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedPrompts::askText(const QString& prompt, const QString& title,
                                                bool masked, const QString& initial) {
    textRequests.append({prompt, title, masked, initial});
    return take(textAnswers);
}

std::optional<QString> ScriptedPrompts::chooseOpenPicture(const QString& startFolder) {
    pictureRequests << startFolder;
    return take(pictureAnswers);
}

std::optional<QString> ScriptedPrompts::chooseFolder(const QString& startFolder) {
    folderRequests << startFolder;
    return take(folderAnswers);
}

std::optional<FontChoice> ScriptedPrompts::chooseFont(const FontChoice& preset) {
    fontPresets << preset;
    return take(fontAnswers);
}

bool ScriptedPrompts::choosePrinter(QPrinter& printer) {
    ++printerRequests;
    const std::optional<QString> pdf = take(printerAnswers);
    // Cancelling leaves the printer untouched.
    if (!pdf)
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*pdf);
    // The orientation changes only for landscapePaper; otherwise the printer keeps the orientation
    // it already had.
    if (landscapePaper)
        printer.setPageOrientation(QPageLayout::Landscape);
    return true;
}

void ScriptedPrompts::showPrintPreview(QPrinter& printer,
                                       const std::function<void(QPrinter*)>& paint) {
    ++previewRequests;
    QString pdf;
    if (!previewAnswers.empty()) {
        pdf = previewAnswers.front();
        previewAnswers.pop_front();
    }
    // Without a file of the test's, the pages still go through a real printer device, as a
    // preview's do, into a file that is thrown away afterwards.
    QTemporaryDir scratch;
    // An empty queued text is treated the same as no answer.
    if (pdf.isEmpty())
        pdf = scratch.filePath(QStringLiteral("preview.pdf"));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // paint runs once, before scratch is destroyed, so the scratch file still exists while it is
    // written.
    paint(&printer);
}

bool ScriptedPrompts::openWithDesktop(const QString& path) {
    desktopOpened << path;
    // The path is recorded whatever desktopOpens says.
    return desktopOpens;
}

} // namespace platform
