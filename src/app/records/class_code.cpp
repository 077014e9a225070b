/*
 * Turns grade numerals into two-digit codes, and class names into four-digit codes by character
 * position.
 */
#include "app/records/class_code.h"

#include "platform/text.h"

#include <array>

namespace app {

QString gradeCodeOfNumeral(const QString& numeral) {
    static const std::array<QString, 10> numerals = {
        QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
        QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("七"), QStringLiteral("八"),
        QStringLiteral("九"), QStringLiteral("十")};
    for (int i = 0; i < static_cast<int>(numerals.size()); ++i)
        if (numeral == numerals[i])
            return platform::formatInteger("%02d", i + 1);
    return {};
}

QString classCodeOf(const QString& className) {
    const QString grade = gradeCodeOfNumeral(platform::leftChars(className, 1));
    // For "十(12)班" the third and fourth characters are "12"; for "七(1)班" they are "1)", read as 1.
    const int classNumber = platform::textToInteger(platform::midChars(className, 3, 2));
    return grade + platform::formatInteger("%02d", classNumber);
}

} // namespace app
