#pragma once
// The card designer: on the right the card layout area (where the photo frame and the three
// card texts stand, and how the texts look), on the left the background editor (a background
// picture with text objects, applied to the card as one picture). What it stores in "sys.ini"
// and "background" is what the card sheet draws.
#include "platform/windows.h"

#include <memory>

namespace Ui {
class CardDesignerWindow;
}
namespace platform {
class TransparentLabel;
}

namespace app {

class CardDesignerWindow : public platform::Window {
    Q_OBJECT
  public:
    explicit CardDesignerWindow(QWidget* parent = nullptr);
    ~CardDesignerWindow() override;

    void windowCreated() override;

  protected:
    void windowClosing() override;

  private:
    // The card layout area (card_layout_handlers.cpp).
    void loadCardDesign();
    void saveCardDesign();
    void resetCardDesign();
    void dragPhotoFrame();
    void dragNameText();
    void dragClassText();
    void dragNumberText();
    void dragLayoutItem(QWidget* item, const QString& section);
    void chooseNameFont();
    void chooseClassFont();
    void chooseNumberFont();
    void chooseLayoutFont(platform::TransparentLabel* label, const QString& section);

    // The background editor (background_editor_handlers.cpp).
    void chooseBackgroundPicture();
    void addTextObject();
    void editTextObject();
    void deleteTextObject();
    void chooseTextObjectFont();
    void selectTextObject(int number);
    void relayTextObjectEvent(int first, int second, int third);
    void applyBackgroundToCard();

    std::unique_ptr<Ui::CardDesignerWindow> ui;
};

} // namespace app
