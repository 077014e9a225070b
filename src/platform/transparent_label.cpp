/*
 * Keeps a FontChoice exactly as it was set, while the QLabel shows a font in which an empty face
 * or a zero size is filled in from the definition font. labelStyle returns the stored choice once
 * there is one, and shownStyle swaps in the face and size actually displayed.
 */
#include "platform/transparent_label.h"

#include "platform/fonts.h"

namespace platform {

TransparentLabel::TransparentLabel(QWidget* parent) : QLabel(parent) {
    setAutoFillBackground(false);
    // The text starts at the label's top-left corner, where a canvas would write it.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
}

FontChoice TransparentLabel::labelStyle() const {
    if (m_style)
        return *m_style;
    const QFont shown = font();
    return {shown.family(), pointSizeOf(shown), shown.bold(), shown.italic(),
            palette().color(foregroundRole())};
}

FontChoice TransparentLabel::shownStyle() const {
    FontChoice shown = labelStyle();
    shown.face = font().family();
    shown.size = pointSizeOf(font());
    return shown;
}

void TransparentLabel::setLabelStyle(const FontChoice& style) {
    // Only the first setLabelStyle saves the definition font, so later styles fill their gaps from
    // it and not from an earlier style.
    if (!m_style)
        m_definitionFont = font();
    m_style = style;
    const QString face = style.face.isEmpty() ? m_definitionFont.family() : style.face;
    const int size = style.size > 0 ? style.size : pointSizeOf(m_definitionFont);
    setFont(makeFont(face, size, style.bold, style.italic));
    QPalette colours = palette();
    colours.setColor(foregroundRole(), style.colour);
    setPalette(colours);
}

} // namespace platform
