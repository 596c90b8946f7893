// The program's entry.
#include "app/program_restart.h"
#include "shell/gui.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>

wxIMPLEMENT_APP_NO_MAIN(GUI);

int main(int argc, char** argv)
{
    // Window placement needs the X11 backend (Wayland does not let programs place windows).
    setenv("GDK_BACKEND", "x11", 0);
    // Nothing here draws with OpenGL: loading a GL driver would only cost start-up time and memory.
    setenv("GDK_GL", "disable", 0);
    // Texts are UTF-8 whatever the session's locale says about character types.
    setlocale(LC_ALL, "");
    if (strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
    {
        // The toolkit sets the locale from the environment again while it starts.
        setenv("LC_CTYPE", "C.UTF-8", 1);
        setlocale(LC_CTYPE, "C.UTF-8");
    }
    // A setting that takes effect only at start-up may ask for the program to start again. A
    // second start that handed over to the running one has done its work.
    return spRunRestartable(argc, argv,
                            [](int& count, char** values)
                            {
                                const int status = wxEntry(count, values);
                                return GUI::HandedOver() ? EXIT_SUCCESS : status;
                            });
}
