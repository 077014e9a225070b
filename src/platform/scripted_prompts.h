#pragma once
// Prompts for tests: each call is recorded, and each answer comes from the queue the test
// filled. An empty queue gives the default button for messages (what Enter takes: the first
// button unless DefaultSecondButton is given) and a cancel for everything else.
#include "platform/prompts.h"

#include <QList>
#include <QStringList>

#include <deque>

namespace platform {

class ScriptedPrompts final : public Prompts {
  public:
    struct Message {
        QString text;
        int buttons = 0;
        QString title;
    };
    struct TextRequest {
        QString prompt;
        QString title;
        bool masked = false;
        QString initial;
    };

    // Answers, taken in order.
    std::deque<int> messageAnswers;
    std::deque<std::optional<QString>> textAnswers;
    std::deque<std::optional<QString>> pictureAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    // A font answer; nullopt cancels. The preset the program gave is recorded.
    std::deque<std::optional<FontChoice>> fontAnswers;
    // The print dialog: a PDF file to print to, or nullopt to cancel.
    std::deque<std::optional<QString>> printerAnswers;
    // The paper the print dialog chooses: landscape instead of portrait.
    bool landscapePaper = false;
    // The print preview: a PDF file the preview's pages are printed to (so a test can look at
    // them), or the empty text to print them to a scratch file.
    std::deque<QString> previewAnswers;
    bool desktopOpens = true;

    // What was asked, in order.
    QList<Message> messages;
    QList<TextRequest> textRequests;
    QStringList pictureRequests;
    QStringList folderRequests;
    QList<FontChoice> fontPresets;
    int printerRequests = 0;
    int previewRequests = 0;
    QStringList desktopOpened;

    QStringList messageTexts() const;

    int showMessage(const QString& text, int buttons, const QString& title) override;
    std::optional<QString> askText(const QString& prompt, const QString& title, bool masked,
                                   const QString& initial) override;
    std::optional<QString> chooseOpenPicture(const QString& startFolder) override;
    std::optional<QString> chooseFolder(const QString& startFolder) override;
    std::optional<FontChoice> chooseFont(const FontChoice& preset) override;
    bool choosePrinter(QPrinter& printer) override;
    void showPrintPreview(QPrinter& printer, const std::function<void(QPrinter*)>& paint) override;
    bool openWithDesktop(const QString& path) override;
};

} // namespace platform
