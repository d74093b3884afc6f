// Charles: an old man in his new care home.
#include "main/options.h"
#include "main/startup.h"

#include <allegro.h>

int main(int argc, char** argv) {
    Options options;
    const int status = read_command_line(argc, argv, options);
    if (status >= 0)
        return status;
    if (!init(argc, argv, options))
        return 1;
    run_sequence();
    return 0;
}
END_OF_MAIN()
