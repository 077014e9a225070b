/*
 * Sets up the card designer: the built-in background goes into 图片框1 and 动画框1, the photo
 * placeholder into 图片框2, and the default card-text font onto the three transparent labels. Buttons
 * and drag-finish signals are wired to the layout and background-editor handlers. windowCreated
 * then loads the stored design over these built-in values, and windowClosing stores it again, so
 * what the operator leaves is what the next opening and the card sheet read.
 */
#include "app/cards/card_designer_window.h"

#include "app/assets.h"
#include "app/store/settings_file.h"
#include "platform/control_dragger.h"
#include "platform/fonts.h"
#include "ui_card_designer_window.h"

namespace app {

CardDesignerWindow::CardDesignerWindow(QWidget* parent)
    : platform::Window(parent), ui(std::make_unique<Ui::CardDesignerWindow>()) {
    ui->setupUi(this);
    setFixedSize(1010, 454);
    move(50, 50);
    setWindowIcon(assets::programIcon());

    // Both boxes show the built-in background until loadCardDesign runs; it replaces them only
    // when a background file is present, so without one the built-in picture stays and is what
    // gets saved on close.
    const platform::PictureBytes background = assets::defaultCardBackground();
    ui->图片框1->setStretched(true);
    ui->图片框1->setShownPicture(background);
    ui->图片框2->setStretched(true);
    ui->图片框2->setShownPicture(assets::photoFramePlaceholder());
    ui->动画框1->setBoxBackground(background);
    // A card text whose font was never stored shows the look the card sheet draws it in.
    const store::CardTextStyle& unstyled = store::kDefaultCardTextStyle;
    for (QLabel* text : {ui->透明标签1, ui->透明标签2, ui->透明标签3})
        text->setFont(
            platform::makeFont(unstyled.face, unstyled.size, unstyled.bold, unstyled.italic));

    // The layout area.
    connect(ui->按钮1, &QPushButton::clicked, this, &CardDesignerWindow::resetCardDesign);
    connect(ui->按钮2, &QPushButton::clicked, this, &CardDesignerWindow::chooseNameFont);
    connect(ui->按钮3, &QPushButton::clicked, this, &CardDesignerWindow::chooseClassFont);
    connect(ui->按钮4, &QPushButton::clicked, this, &CardDesignerWindow::chooseNumberFont);
    // Each dragged item gets its own ControlDragger. Its handler runs only when a drag finishes,
    // and that handler writes the item's new x and y under the item's own section at once.
    const auto dragged = [this](QWidget* item, void (CardDesignerWindow::*handler)()) {
        connect(new platform::ControlDragger(item), &platform::ControlDragger::dragFinished, this,
                handler);
    };
    dragged(ui->图片框2, &CardDesignerWindow::dragPhotoFrame);
    dragged(ui->透明标签1, &CardDesignerWindow::dragNameText);
    dragged(ui->透明标签2, &CardDesignerWindow::dragClassText);
    dragged(ui->透明标签3, &CardDesignerWindow::dragNumberText);

    // The background editor.
    connect(ui->按钮5, &QPushButton::clicked, this, &CardDesignerWindow::chooseBackgroundPicture);
    connect(ui->按钮6, &QPushButton::clicked, this, &CardDesignerWindow::applyBackgroundToCard);
    connect(ui->按钮7, &QPushButton::clicked, this, &CardDesignerWindow::addTextObject);
    connect(ui->按钮8, &QPushButton::clicked, this, &CardDesignerWindow::deleteTextObject);
    connect(ui->按钮9, &QPushButton::clicked, this, &CardDesignerWindow::editTextObject);
    connect(ui->按钮10, &QPushButton::clicked, this, &CardDesignerWindow::chooseTextObjectFont);
    connect(ui->动画框1, &platform::AnimationBox::objectChosen, this,
            &CardDesignerWindow::selectTextObject);
    connect(ui->动画框1, &platform::AnimationBox::boxObjectEvent, this,
            &CardDesignerWindow::relayTextObjectEvent);
}

CardDesignerWindow::~CardDesignerWindow() = default;

// Loads the stored background, places and fonts over the built-in look set in the constructor.
void CardDesignerWindow::windowCreated() {
    loadCardDesign();
}

// The places and the layout background are written once more here. Any failure only shows a
// warning, and the window closes all the same.
void CardDesignerWindow::windowClosing() {
    saveCardDesign();
}

} // namespace app
