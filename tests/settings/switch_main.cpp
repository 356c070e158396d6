// Stores one language choice in a settings file with the game's own code, as the language
// commands do: switch_language FILE 0|1. The durability test watches it with strace.
#include "settings/language.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
    if (argc != 3 || (std::strcmp(argv[2], "0") != 0 && std::strcmp(argv[2], "1") != 0)) {
        std::fprintf(stderr, "usage: %s SETTINGS-FILE 0|1\n", argv[0]);
        return 2;
    }
    StoreLanguage(argv[1], argv[2][0] == '0' ? LANG_GERMAN : LANG_ENGLISH);
    return 0;
}
