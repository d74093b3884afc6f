// Charles: an old man in his new care home.
#include "frame/frame.h"

int main(int argc, char** argv) {
    const int status = read_command_line(argc, argv);
    if (status >= 0)
        return status;
    if (!init(argc, argv))
        return 1;
    run_sequence();
    return 0;
}
END_OF_MAIN()
