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

QFont labelFont(const QString& face, int size, bool bold, bool italic) {
    // A layout the designer never saved gives no face and size 0: the text takes the default
    // card-text look, which the designer shows too.
    const store::CardTextStyle& fallback = store::kDefaultCardTextStyle;
    return platform::makeFont(face.isEmpty() ? fallback.face : face,
                              size > 0 ? size : fallback.size, bold, italic);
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

// Puts source's pixels onto target with source's top-left corner at (x, y); what falls
// outside target is cut off. Both are RGB32. Plain copies: a thousand cards are drawn in a
// row, and painting small pictures in parallel threads costs more than it saves.
void copyPixels(QImage& target, const QImage& source, int x, int y) {
    const QRect area = QRect(x, y, source.width(), source.height()).intersected(target.rect());
    if (area.isEmpty())
        return;
    const size_t bytes = static_cast<size_t>(area.width()) * sizeof(QRgb);
    for (int row = area.top(); row <= area.bottom(); ++row)
        std::memcpy(reinterpret_cast<QRgb*>(target.scanLine(row)) + area.left(),
                    reinterpret_cast<const QRgb*>(source.constScanLine(row - y)) +
                        (area.left() - x),
                    bytes);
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
    cardTemplate.photoFramePicture = assets::photoFramePlaceholder();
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
    state.cardPhotoPicture = QImage(); // the last photo's memory is free to take the next one
    platform::readPictureInto(student.photo, canvases.photo);
    state.cardPhotoPicture = canvases.photo;

    // The background first, stretched over the whole card, then the photo over it.
    if (cardTemplate.backgroundOnCard.isNull())
        canvases.drawing.fill(Qt::white);
    else
        copyPixels(canvases.drawing, cardTemplate.backgroundOnCard, 0, 0);
    if (!canvases.photo.isNull())
        copyPixels(canvases.drawing,
                   canvases.photo
                       .scaled(CardTemplate::kPhotoWidth, CardTemplate::kPhotoHeight,
                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32),
                   cardTemplate.photoLeft, cardTemplate.photoTop);

    QPainter painter(&canvases.drawing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawCardText(painter, cardTemplate.name, student.name);
    drawCardText(painter, cardTemplate.className, student.className);
    drawCardText(painter, cardTemplate.number, student.number);
    painter.end();

    // The finished card covers the whole second canvas.
    copyPixels(canvases.finished, canvases.drawing, 0, 0);
}

platform::PictureBytes cardPicture(const CardCanvases& canvases) {
    return platform::pictureBytesOf(canvases.finished);
}

} // namespace app
