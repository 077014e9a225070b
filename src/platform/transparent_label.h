#pragma once
// A label without a background that keeps its font as face, size, bold, italic and text colour,
// exactly as they were given: a size of 0 or an empty face is kept and read back as such,
// while the label shows the font of its definition for what is missing.
#include "platform/prompts.h"

#include <QLabel>

#include <optional>

namespace platform {

class TransparentLabel : public QLabel {
    Q_OBJECT
  public:
    explicit TransparentLabel(QWidget* parent = nullptr);

    // Before setLabelStyle, the label's own font and text colour.
    FontChoice labelStyle() const;
    // The style as the label shows it: the face and size it shows where its style has none.
    FontChoice shownStyle() const;
    void setLabelStyle(const FontChoice& style);

  private:
    std::optional<FontChoice> m_style;
    QFont m_definitionFont;
};

} // namespace platform
