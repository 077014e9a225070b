// The background editor of the card designer: text objects over a background picture on the
// animation box, applied to the card's layout background as one picture.
#include "app/cards/card_designer_window.h"

#include "app/cards/text_object_font_tag.h"
#include "app/program_state.h"
#include "app/store/picture_file.h"
#include "platform/fonts.h"
#include "platform/prompts.h"
#include "ui_card_designer_window.h"

namespace app {

namespace {
// Where every new text object appears.
constexpr int kNewObjectX = 200;
constexpr int kNewObjectY = 100;
// The mark of the chosen object: its opacity is lowered by this many per cent.
constexpr int kChosenMark = 50;
} // namespace

void CardDesignerWindow::chooseBackgroundPicture() {
    const std::optional<QString> file = platform::prompts().chooseOpenPicture();
    if (!file)
        return;
    const store::PictureFile chosen =
        store::readChosenPicture(*file, QStringLiteral("背景没有改变"));
    if (!chosen.picture.isNull())
        ui->动画框1->setBoxBackground(chosen.bytes);
}

void CardDesignerWindow::addTextObject() {
    const platform::AnimationObject& model = *ui->动画物体1;
    const int number = ui->动画框1->addObjectFromTemplate(model, kNewObjectX, kNewObjectY);
    const QFont font = model.objectFont();
    ui->动画框1->setObjectTag(number,
                              makeTextObjectFontTag(font.family(), platform::pointSizeOf(font),
                                                    font.bold(), font.italic()));
}

void CardDesignerWindow::editTextObject() {
    const int number = programState().selectedTextObject;
    // A number that names no object (none chosen yet, a deleted one, one of an earlier window)
    // still asks, starting from the empty text; the answer then changes nothing.
    const std::optional<QString> text = platform::prompts().askText(
        QStringLiteral("请输入要编辑文字"), QString(), false, ui->动画框1->objectText(number));
    if (text)
        ui->动画框1->setObjectText(number, *text);
}

void CardDesignerWindow::deleteTextObject() {
    ui->动画框1->deleteObject(programState().selectedTextObject);
}

void CardDesignerWindow::chooseTextObjectFont() {
    platform::AnimationBox& box = *ui->动画框1;
    const int number = programState().selectedTextObject;
    // Without a whole tag (no object, or a tag of fewer than four parts) there is no font to
    // start the dialog from.
    const std::optional<platform::FontChoice> tagged =
        parseTextObjectFontTag(box.objectTag(number));
    if (!tagged)
        return;
    platform::FontChoice preset = *tagged;
    preset.colour = box.objectColour(number);
    // The dialog's values are applied whether it was confirmed or cancelled.
    const platform::FontChoice chosen = platform::prompts().chooseFont(preset).value_or(preset);

    QFont font = box.boxFont();
    font.setFamily(chosen.face);
    font.setPixelSize(platform::makeFont(chosen).pixelSize());
    font.setBold(chosen.bold);
    font.setItalic(chosen.italic);
    box.setObjectText(number, box.objectText(number), font, chosen.colour);
    box.setObjectTag(number,
                     makeTextObjectFontTag(chosen.face, chosen.size, chosen.bold, chosen.italic));
}

void CardDesignerWindow::selectTextObject(int number) {
    int& selected = programState().selectedTextObject;
    ui->动画框1->adjustObjectAttribute(selected, kChosenMark);
    selected = number;
    ui->动画框1->adjustObjectAttribute(selected, -kChosenMark);
}

void CardDesignerWindow::relayTextObjectEvent(int first, int second, int third) {
    ui->动画框1->passObjectEvent(third, first, second);
}

void CardDesignerWindow::applyBackgroundToCard() {
    const platform::AnimationBox& box = *ui->动画框1;
    ui->图片框1->setShownPicture(box.renderBoxRegion(0, 0, box.width(), box.height()));
}

} // namespace app
