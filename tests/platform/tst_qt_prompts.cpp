// The real font dialog as the program opens it, answered as an operator answers it: accepted
// as it opened, it gives back the font it was preset with.
#include "platform/prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QPointer>
#include <QTimer>
#include <QtTest>

using platform::FontChoice;

Q_DECLARE_METATYPE(FontChoice)

namespace {

// Accepts every dialog that comes up as it opened; remembers what the font dialog showed.
class AcceptingOperator {
  public:
    AcceptingOperator() {
        QObject::connect(&m_hand, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || m_answered.contains(dialog))
                return;
            m_answered << dialog;
            if (auto* fonts = qobject_cast<QFontDialog*>(dialog))
                shownFont = fonts->currentFont();
            dialog->accept();
        });
        m_hand.start(10);
    }
    QFont shownFont;

  private:
    QTimer m_hand;
    QList<QPointer<QDialog>> m_answered;
};

} // namespace

class QtPromptsTest : public QObject {
    Q_OBJECT
  private slots:
    void fontDialogAcceptedAsItOpenedKeepsThePreset_data();
    void fontDialogAcceptedAsItOpenedKeepsThePreset();
};

void QtPromptsTest::fontDialogAcceptedAsItOpenedKeepsThePreset_data() {
    QTest::addColumn<FontChoice>("preset");
    // A face that no font of this machine has is drawn in another; the dialog shows that one.
    QTest::newRow("face not installed")
        << FontChoice{QStringLiteral("宋体"), 12, false, false, QColor(Qt::black)};
    QTest::newRow("installed face")
        << FontChoice{QFontInfo(QFont()).family(), 20, false, false, QColor(0, 0, 160)};
    QTest::newRow("bold face of its own")
        << FontChoice{QStringLiteral("DejaVu Sans"), 14, true, false, QColor(Qt::blue)};
    QTest::newRow("bold") << FontChoice{QStringLiteral("宋体"), 9, true, false, QColor(Qt::red)};
    QTest::newRow("italic") << FontChoice{QStringLiteral("宋体"), 16, false, true,
                                          QColor(Qt::darkGreen)};
}

void QtPromptsTest::fontDialogAcceptedAsItOpenedKeepsThePreset() {
    QFETCH(FontChoice, preset);
    platform::QtPrompts prompts;
    AcceptingOperator operatorHand;
    const std::optional<FontChoice> chosen = prompts.chooseFont(preset);
    QVERIFY(chosen);
    QCOMPARE(operatorHand.shownFont.pointSize(), preset.size);
    // The dialog lists a face's own styles only; where the face has no bold or slanted style
    // the program draws one, and the dialog shows the face's one style.
    if (QFontDatabase::styles(operatorHand.shownFont.family()).size() > 1) {
        QCOMPARE(operatorHand.shownFont.bold(), preset.bold);
        QCOMPARE(operatorHand.shownFont.italic(), preset.italic);
    }
    QCOMPARE(chosen->face, preset.face);
    QCOMPARE(chosen->size, preset.size);
    QCOMPARE(chosen->bold, preset.bold);
    QCOMPARE(chosen->italic, preset.italic);
    QCOMPARE(chosen->colour, preset.colour);
}

QTEST_MAIN(QtPromptsTest)
#include "tst_qt_prompts.moc"
