#pragma once
// The folder where the program keeps its data: the student database, the settings file, the
// card background, the roster workbook and the exported photos.
#include <QString>

namespace app {

// The folder of the program file when the running user can write there (the build's program
// folder, a copy on a USB stick). Else, as for an installed program, the user's own data
// folder ($XDG_DATA_HOME/veltrino, by default ~/.local/share/veltrino): made when it is
// missing, and given copies of the starter database and settings file that lie beside the
// program file where it lacks them; a file that is there is never replaced. When even that
// folder cannot be made, the folder of the program file.
QString chooseProgramFolder();

} // namespace app
