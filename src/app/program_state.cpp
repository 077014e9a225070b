/*
 * Holds one program-wide state, created on first use as a function-local static. Also releases its
 * texts, byte blocks and class list, counting each release.
 */
#include "app/program_state.h"

namespace app {

namespace {
int releases = 0;
}

ProgramState& programState() {
    static ProgramState state;
    return state;
}

void initClassList() {
    programState().classList = QStringList();
}

void releaseProgramState() {
    ++releases;
    ProgramState& s = programState();
    s.programFolder.clear();
    s.storedPassword.clear();
    s.recordsStudent.photo.clear();
    s.recordsStudent.name.clear();
    s.recordsStudent.number.clear();
    s.recordsStudent.className.clear();
    s.classList.clear();
    // The settings and roster row are reset whole. The capture canvases, list indexes, card size,
    // pictures and both students' ids are left as they are.
    s.loadedSettings = {};
    s.rosterStudent = {};
    s.cardStudent.name.clear();
    s.cardStudent.className.clear();
    s.cardStudent.photo.clear();
    s.cardStudent.number.clear();
    s.copiedCard.clear();
}

int releaseCount() {
    return releases;
}

} // namespace app
