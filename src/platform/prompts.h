#pragma once
// Everything modal that asks the operator something goes through one Prompts object. The
// program uses QtPrompts; tests install ScriptedPrompts, which records each call and gives
// the answers the test chose, so no test ever waits on a real dialog.
#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace platform {

// Button sets of showMessage, and the answers it gives. As with Windows message boxes, the
// flags below may be added to a button set.
enum MessageButtons { ButtonsOk = 0, ButtonsOkCancel = 1, ButtonsYesNo = 4 };
enum MessageFlags {
    // The warning icon: the message reports a failure or a refusal.
    IconWarning = 48,
    // The second button (取消 or 否) is the default: Enter and Escape both take it. For questions
    // whose first answer destroys something.
    DefaultSecondButton = 256,
};
// A button set with a flag, as showMessage takes it (ButtonsOk | IconWarning).
constexpr int operator|(MessageButtons buttons, MessageFlags flag) {
    return static_cast<int>(buttons) | static_cast<int>(flag);
}
constexpr int operator|(MessageFlags a, MessageFlags b) {
    return static_cast<int>(a) | static_cast<int>(b);
}
// The button set of a showMessage argument, without its flags.
constexpr int buttonSetOf(int buttons) {
    return buttons & 0xF;
}
enum MessageAnswer { AnswerOk = 0, AnswerCancel = 2, AnswerYes = 5, AnswerNo = 6 };

// A font as the font dialog chooses it, with the text colour.
struct FontChoice {
    QString face;
    int size = 0; // in points, the size that labels, keys and canvases use alike (makeFont)
    bool bold = false;
    bool italic = false;
    QColor colour = Qt::black;
    friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

class Prompts {
  public:
    virtual ~Prompts() = default;

    // A message box; waits until it is closed. title may be empty (no title).
    virtual int showMessage(const QString& text, int buttons = ButtonsOk,
                            const QString& title = {}) = 0;
    // Asks for one line of text; nullopt when the operator cancelled.
    virtual std::optional<QString> askText(const QString& prompt, const QString& title = {},
                                           bool masked = false, const QString& initial = {}) = 0;
    // The picture file to open; nullopt when the operator cancelled.
    virtual std::optional<QString> chooseOpenPicture(const QString& startFolder = {}) = 0;
    // A folder; nullopt when the operator cancelled.
    virtual std::optional<QString> chooseFolder(const QString& startFolder) = 0;
    // A font and its colour, preset from preset; nullopt when the operator cancelled.
    virtual std::optional<FontChoice> chooseFont(const FontChoice& preset) = 0;
    // The print dialog for printer; false when the operator cancelled.
    virtual bool choosePrinter(QPrinter& printer) = 0;
    // A print preview of what paint draws on printer; returns when the preview is closed.
    virtual void showPrintPreview(QPrinter& printer,
                                  const std::function<void(QPrinter*)>& paint) = 0;
    // Opens a folder or a document with the desktop's own program; false when it could not.
    virtual bool openWithDesktop(const QString& path) = 0;
};

// The prompts in use; QtPrompts unless a test installed others.
Prompts& prompts();
// Installs prompts (nullptr: back to QtPrompts); the old ones are returned to the caller.
std::unique_ptr<Prompts> installPrompts(std::unique_ptr<Prompts> replacement);

// The real dialogs, each over the program window that asked.
class QtPrompts final : public Prompts {
  public:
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
