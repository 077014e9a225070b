/*
 * Joins the year, class code and zero-padded place into one student number.
 */
#include "app/records/student_number.h"

#include "platform/text.h"

namespace app {

QString studentNumberOf(const QString& year, const QString& classCode, int position) {
    return year + classCode + platform::formatInteger("%03d", position);
}

} // namespace app
