#pragma once
// Class codes: the two digits of a grade numeral and the four-digit code of a class name that
// student numbers are made of. Characters are counted as characters, so "七(1)班" and
// "七（1）班" give the same code.
#include <QString>

namespace app {

// "一" .. "十" give "01" .. "10"; any other text (a longer one and the empty text included)
// gives the empty text.
QString gradeCodeOfNumeral(const QString& numeral);

// The grade code of the class name's first character followed by "%02d" of the integer that
// its third and fourth characters begin with: "七(1)班" -> "0701", "十(12)班" -> "1012".
// A name that follows no pattern still gives a code ("初一(1)班" -> "00").
QString classCodeOf(const QString& className);

} // namespace app
