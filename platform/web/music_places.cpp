// Where the show's music is in a page: the page puts it in the working
// directory of the module's file system before the program starts, and no
// program, install or build folder exists there.
#include "win/music_places.h"

MusicPlaces showMusicPlaces() { return {}; }
