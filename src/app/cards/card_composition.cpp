#include "app/cards/card_composition.h"

#include "app/assets.h"
#include "app/program_state.h"
#include "app/store/background_file.h"
#include "app/store/settings_file.h"
#include "platform/fonts.h"

#include <QPainter>

#include <cstring>

namespace app {

namespace {

// The face the template's labels have in the window before a layout names another.
const QString kLabelFace = QStringLiteral("宋体");

QFont labelFont(const QString& face, int size, bool bold, bool italic) {
    // A layout the designer never saved gives no face and size 0: the label keeps its own.
    return platform::makeFont(face.isEmpty() ? kLabelFace : face,
                              size > 0 ? size : CardTemplate::kDefaultTextSize, bold, italic);
}

CardTemplateText templateText(const store::CardTextLayout& layout) {
    CardTemplateText text;
    text.left = layout.left;
    text.top = layout.top;
    const store::CardTextStyle& style = layout.style;
    text.font = labelFont(style.face, style.size, style.bold, style.italic);
    text.colour = platform::colourFromWindowsValue(style.colour);
    return text;
}

QImage blankCard() {
    QImage image(CardTemplate::kCardWidth, CardTemplate::kCardHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void drawCardText(QPainter& painter, const CardTemplateText& text, const QString& value) {
    if (value.isEmpty())
        return;
    painter.setFont(text.font);
    painter.setPen(text.colour);
    // (left, top) is the text's top-left corner; it runs on to the card's edge and no further.
    painter.drawText(
        QRect(text.left, text.top, CardTemplate::kCardWidth * 4, CardTemplate::kCardHeight * 4),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, value);
}

} // namespace

void setCardBackground(CardTemplate& cardTemplate, const platform::PictureBytes& bytes) {
    cardTemplate.background = bytes;
    cardTemplate.backgroundPicture = platform::pictureFromBytes(bytes);
    // Stretched whatever its own size: the built-in 1024 x 707 picture is squeezed unevenly.
    cardTemplate.backgroundOnCard =
        cardTemplate.backgroundPicture.isNull()
            ? QImage()
            : cardTemplate.backgroundPicture
                  .scaled(CardTemplate::kCardWidth, CardTemplate::kCardHeight,
                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_RGB32);
}

CardTemplate builtInCardTemplate() {
    CardTemplate cardTemplate;
    setCardBackground(cardTemplate, assets::defaultCardBackground());
    for (CardTemplateText* text :
         {&cardTemplate.name, &cardTemplate.className, &cardTemplate.number})
        text->font = labelFont({}, 0, false, false);
    return cardTemplate;
}

void loadCardTemplate(CardTemplate& cardTemplate) {
    const platform::PictureBytes background = store::readBackgroundIfPresent();
    if (!background.isEmpty())
        setCardBackground(cardTemplate, background);
    const store::CardLayout layout = store::readCardLayout();
    cardTemplate.photoLeft = layout.photoLeft;
    cardTemplate.photoTop = layout.photoTop;
    cardTemplate.name = templateText(layout.name);
    cardTemplate.className = templateText(layout.className);
    cardTemplate.number = templateText(layout.number);
}

CardCanvases::CardCanvases() : drawing(blankCard()), finished(blankCard()) {}

void composeCard(const CardTemplate& cardTemplate, CardCanvases& canvases) {
    ProgramState& state = programState();
    const StudentFields& student = state.cardStudent;
    state.cardBackgroundPicture = cardTemplate.backgroundPicture;
    state.cardPhotoPicture = platform::pictureFromBytes(student.photo);

    canvases.drawing.fill(Qt::white);
    QPainter painter(&canvases.drawing);
    if (!cardTemplate.backgroundOnCard.isNull())
        painter.drawImage(0, 0, cardTemplate.backgroundOnCard);
    if (!state.cardPhotoPicture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(cardTemplate.photoLeft, cardTemplate.photoTop,
                                CardTemplate::kPhotoWidth, CardTemplate::kPhotoHeight),
                          state.cardPhotoPicture);
    }
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawCardText(painter, cardTemplate.name, student.name);
    drawCardText(painter, cardTemplate.className, student.className);
    drawCardText(painter, cardTemplate.number, student.number);
    painter.end();

    // The finished card covers the whole second canvas; its pixels are reused, as a sheet
    // of a thousand cards would otherwise ask for a new image a thousand times.
    if (canvases.finished.size() == canvases.drawing.size() &&
        canvases.finished.format() == canvases.drawing.format())
        std::memcpy(canvases.finished.bits(), canvases.drawing.constBits(),
                    static_cast<size_t>(canvases.drawing.sizeInBytes()));
    else
        canvases.finished = canvases.drawing.copy();
}

platform::PictureBytes cardPicture(const CardCanvases& canvases) {
    return platform::pictureBytesOf(canvases.finished);
}

} // namespace app
