#pragma once
// The card sheet: the composed ID cards of a class, of everyone or of a search, two cards a
// row in a printable grid; the size of the card cells; copying one card into another cell.
#include "app/cards/card_composition.h"
#include "platform/database.h"
#include "platform/windows.h"

#include <memory>

namespace Ui {
class CardSheetWindow;
}

namespace platform {
class PictureGrid;
}

namespace app {

class CardSheetWindow : public platform::Window {
    Q_OBJECT
  public:
    // The columns of the grid that hold cards; columns 0 and 2 and the odd rows are gaps.
    static constexpr int kFirstCardColumn = 1;
    static constexpr int kSecondCardColumn = 3;
    // The largest card cell the size boxes take.
    static constexpr int kMaxCardWidth = 400;
    static constexpr int kMaxCardHeight = 300;
    // From this many cards on, a layout shows its progress.
    static constexpr int kProgressFromCards = 100;

    explicit CardSheetWindow(QWidget* parent = nullptr);
    ~CardSheetWindow() override;

    void windowCreated() override;

    platform::PictureGrid* cardGrid() const;
    const CardTemplate& cardTemplate() const { return m_template; }

  private:
    void initCardSheetWindow();
    void layOutCardGrid();
    void showAllCards();
    void findCardsOfClass();
    void findCardsByNameOrNumber();
    void saveCardSize();
    void copyCard();
    void pasteCard();
    void printCardSheet();
    void previewCardSheet();
    // The window's title and what the sheet lists, such as "证件预览 七(1)班".
    QString printJobName() const;

    std::unique_ptr<Ui::CardSheetWindow> m_ui;
    CardTemplate m_template;
    CardCanvases m_canvases;
    platform::Database m_database;
    platform::Recordset m_students;
    // What the sheet lists: a class, "全部证件" or the text searched for.
    QString m_listing;
    // A layout lets events through for its progress; no button starts another meanwhile.
    bool m_layingOut = false;
};

} // namespace app
