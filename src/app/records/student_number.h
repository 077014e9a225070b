#pragma once
// Student numbers: year, class code and the student's place in the listed class.
#include <QString>

namespace app {

// year + classCode + "%03d" of position (from 1), joined as they stand: ("2014", "0701", 1)
// gives "20140701001"; the place is padded to three digits and never cut, so the 1000th
// student's number ends in "1000".
QString studentNumberOf(const QString& year, const QString& classCode, int position);

} // namespace app
