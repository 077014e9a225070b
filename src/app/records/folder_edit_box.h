#pragma once
// A folder edit box: the folder as an editable line and a button that lets the operator pick
// it in the folder dialog. The preset folder is where the dialog starts while the line is
// empty; the chosen folder is the line's text. Knows nothing of what the folder is for.
#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace app {

class FolderEditBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString dialogText READ dialogText WRITE setDialogText)
  public:
    explicit FolderEditBox(QWidget* parent = nullptr);

    void setPresetFolder(const QString& folder);
    QString presetFolder() const { return m_presetFolder; }
    void setChosenFolder(const QString& folder);
    QString chosenFolder() const;

    // The prompt shown in the empty line and on the button.
    void setDialogText(const QString& text);
    QString dialogText() const { return m_dialogText; }

    QLineEdit* folderLine() const { return m_line; }
    QToolButton* browseButton() const { return m_browse; }

  signals:
    void folderChosen(const QString& folder);

  private:
    void browse();

    QLineEdit* m_line = nullptr;
    QToolButton* m_browse = nullptr;
    QString m_presetFolder;
    QString m_dialogText;
};

} // namespace app
