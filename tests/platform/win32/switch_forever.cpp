// The game's language switch in a loop, as a player clicking the two language
// commands for ever, with the game's own settings code: the program the kill
// test ends at random instants. Run in the settings file's folder:
//   switch_forever EVENT   (EVENT: an inherited event handle, in decimal,
//                           set once the first switch is done)
// Before windows.h, whose LANG_ macros would take the names of its constants.
#include "settings/language.h"

#include <cstdlib>

#include <windows.h>

int main(int argc, char **argv) {
    if (argc != 2)
        return 2;
    HANDLE hStarted = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(std::atoll(argv[1])));
    StoreLanguage(SETTINGS_FILE_NAME, 1 - ReadLanguage(SETTINGS_FILE_NAME));
    ::SetEvent(hStarted);
    for (;;)
        StoreLanguage(SETTINGS_FILE_NAME, 1 - ReadLanguage(SETTINGS_FILE_NAME));
}
