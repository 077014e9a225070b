// The card layout area of the card designer: where the photo frame and the three card texts
// stand and how the texts look. Every drag and every font choice is stored at once; the
// places and the layout background are stored again when the window closes.
#include "app/cards/card_designer_window.h"

#include "app/store/background_file.h"
#include "app/store/settings_file.h"
#include "app/store/student_database.h"
#include "platform/fonts.h"
#include "platform/prompts.h"
#include "ui_card_designer_window.h"

namespace app {

namespace {

platform::FontChoice labelStyleOf(const store::CardTextStyle& style) {
    return {style.face, style.size, style.bold, style.italic,
            platform::colourFromWindowsValue(style.colour)};
}

store::CardTextStyle cardTextStyleOf(const platform::FontChoice& style) {
    return {style.face, style.size, style.bold, style.italic,
            platform::windowsValueOf(style.colour)};
}

void placeText(platform::TransparentLabel* label, const store::CardTextLayout& layout) {
    label->move(layout.left, layout.top);
    label->setLabelStyle(labelStyleOf(layout.style));
}

// Writes "左边" then "顶边"; both are tried. The first failure's reason goes to error.
bool writePlace(const QString& section, const QWidget* item, QString* error) {
    QString reason;
    bool ok = store::writeIntegerSetting(section, store::kLeftKey, item->x(), &reason);
    if (!ok && error && error->isEmpty())
        *error = reason;
    const bool topOk = store::writeIntegerSetting(section, store::kTopKey, item->y(), &reason);
    if (!topOk && error && error->isEmpty())
        *error = reason;
    return ok && topOk;
}

QString settingsFailure(const QString& reason) {
    return store::storeFailureMessage(
        QStringLiteral("证件布局未能保存到“%1”。").arg(store::settingsFilePath()), reason);
}

} // namespace

void CardDesignerWindow::loadCardDesign() {
    const platform::PictureBytes background = store::readBackgroundIfPresent();
    if (store::isBackgroundPresent(background)) {
        ui->图片框1->setShownPicture(background);
        ui->动画框1->setBoxBackground(background);
    }
    const store::CardLayout layout = store::readCardLayout();
    ui->图片框2->move(layout.photoLeft, layout.photoTop);
    placeText(ui->透明标签1, layout.name);
    placeText(ui->透明标签2, layout.className);
    placeText(ui->透明标签3, layout.number);
}

void CardDesignerWindow::resetCardDesign() {
    loadCardDesign();
}

void CardDesignerWindow::saveCardDesign() {
    QString settingsError;
    bool settingsOk = writePlace(store::kSysSection, ui->图片框2, &settingsError);
    QString backgroundError;
    const bool backgroundOk = store::writeBackground(ui->图片框1->shownPicture(), &backgroundError);
    settingsOk = writePlace(store::kNameSection, ui->透明标签1, &settingsError) && settingsOk;
    settingsOk = writePlace(store::kClassSection, ui->透明标签2, &settingsError) && settingsOk;
    settingsOk = writePlace(store::kNumberSection, ui->透明标签3, &settingsError) && settingsOk;

    // The window closes all the same; the operator learns what the next opening will miss.
    QStringList failures;
    if (!settingsOk)
        failures << settingsFailure(settingsError);
    if (!backgroundOk)
        failures << store::storeFailureMessage(
            QStringLiteral("证件背景未能保存到“%1”。").arg(store::backgroundFilePath()),
            backgroundError);
    if (!failures.isEmpty())
        platform::prompts().showMessage(failures.join(QStringLiteral("\n\n")),
                                        platform::ButtonsOk | platform::IconWarning);
}

void CardDesignerWindow::dragLayoutItem(QWidget* item, const QString& section) {
    QString error;
    if (!writePlace(section, item, &error))
        platform::prompts().showMessage(settingsFailure(error),
                                        platform::ButtonsOk | platform::IconWarning);
}

void CardDesignerWindow::dragPhotoFrame() {
    dragLayoutItem(ui->图片框2, store::kSysSection);
}

void CardDesignerWindow::dragNameText() {
    dragLayoutItem(ui->透明标签1, store::kNameSection);
}

void CardDesignerWindow::dragClassText() {
    dragLayoutItem(ui->透明标签2, store::kClassSection);
}

void CardDesignerWindow::dragNumberText() {
    dragLayoutItem(ui->透明标签3, store::kNumberSection);
}

void CardDesignerWindow::chooseLayoutFont(platform::TransparentLabel* label,
                                          const QString& section) {
    // The dialog starts from the font the label shows, so that accepting it unchanged keeps
    // what is shown. A cancelled dialog leaves the label's style as it was, which is stored.
    if (const std::optional<platform::FontChoice> chosen =
            platform::prompts().chooseFont(label->shownStyle()))
        label->setLabelStyle(*chosen);
    QString error;
    if (!store::writeCardTextStyle(section, cardTextStyleOf(label->labelStyle()), &error))
        platform::prompts().showMessage(settingsFailure(error),
                                        platform::ButtonsOk | platform::IconWarning);
}

void CardDesignerWindow::chooseNameFont() {
    chooseLayoutFont(ui->透明标签1, store::kNameSection);
}

void CardDesignerWindow::chooseClassFont() {
    chooseLayoutFont(ui->透明标签2, store::kClassSection);
}

void CardDesignerWindow::chooseNumberFont() {
    chooseLayoutFont(ui->透明标签3, store::kNumberSection);
}

} // namespace app
