#pragma once
// Texts between Qt and UNO: both are UTF-16, so they pass unchanged. Never build an OUString
// from a narrow non-ASCII literal.
#include <com/sun/star/uno/Sequence.hxx>
#include <rtl/ustring.hxx>

#include <initializer_list>

#include <QString>

using rtl::OUString;

namespace roster {

inline OUString toOUString(const QString& text) {
    return OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()), text.size());
}

inline QString toQString(const OUString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getStr()), text.getLength());
}

// A sequence of the given elements.
template <typename T> css::uno::Sequence<T> sequenceOf(std::initializer_list<T> elements) {
    return css::uno::Sequence<T>(elements.begin(), sal_Int32(elements.size()));
}

} // namespace roster
