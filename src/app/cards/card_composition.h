#pragma once
// A student's ID card drawn as a 400 x 260 picture: the card background, the photo in the
// photo frame, and the name, class and number at their places in their own fonts and colours.
//
// The card sheet keeps a hidden card template, set from the background file and the card
// layout in "sys.ini" each time the sheet opens; composeCard draws programState().cardStudent
// over that template on two hidden canvases and leaves the finished card on the second.
// Everything works on images, so cards are composed without a screen and quickly.
#include "platform/pictures.h"

#include <QColor>
#include <QFont>
#include <QImage>

namespace app {

// One text of the template: only its place, font and colour count. A text is drawn with its
// top-left corner at (left, top) and is cut only at the card's edge.
struct CardTemplateText {
    int left = 0;
    int top = 0;
    QFont font;
    QColor colour = Qt::black;
};

struct CardTemplate {
    static constexpr int kCardWidth = 400;
    static constexpr int kCardHeight = 260;
    static constexpr int kPhotoWidth = 128;
    static constexpr int kPhotoHeight = 160;

    // The background picture box: its picture bytes, the picture they give, and that picture
    // stretched over a whole card once for every card of a sheet.
    platform::PictureBytes background;
    QImage backgroundPicture;
    QImage backgroundOnCard;
    // The photo frame's top-left corner; its size is always kPhotoWidth x kPhotoHeight. Its
    // own placeholder picture marks the frame in the window's definition and is never drawn
    // on a card: a student without a photo shows the background there.
    int photoLeft = 0;
    int photoTop = 0;
    platform::PictureBytes photoFramePicture;
    CardTemplateText name;
    CardTemplateText className;
    CardTemplateText number;
};

// Puts picture bytes into the template's background.
void setCardBackground(CardTemplate& cardTemplate, const platform::PictureBytes& bytes);

// The template as the window defines it: the built-in card background, every item at (0, 0)
// and every text black in the default card-text font.
CardTemplate builtInCardTemplate();

// Sets the template from the background file (kept when it holds no picture text) and from
// the card layout of "sys.ini" with its default places.
void loadCardTemplate(CardTemplate& cardTemplate);

// The two hidden 400 x 260 canvases: a card is drawn on the first and copied whole onto the
// second, which keeps the last finished card. Photos are decoded into the memory of the last
// one, so that a sheet of same-sized photos does not ask for new memory for each.
struct CardCanvases {
    CardCanvases();
    QImage drawing;
    QImage finished;
    QImage photo;
};

// Draws programState().cardStudent's card; the finished card is canvases.finished. Sets
// programState().cardBackgroundPicture and cardPhotoPicture. A missing or broken photo or
// background draws nothing in its place; nothing fails.
void composeCard(const CardTemplate& cardTemplate, CardCanvases& canvases);

// The finished card as picture bytes, what a grid cell holds.
platform::PictureBytes cardPicture(const CardCanvases& canvases);

} // namespace app
